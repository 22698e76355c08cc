// The relative group size step: rows shown per number of groups, the move rule, what leaving
// stores (positions, sizes, summary), and putting the sliders back on the next visit.
#include "AppFixture.h"
#include "OverviewSteps.h"

#include "design/SorvexRelativeSizeViewController.h"

#include "toolkit/Storyboard.h"

#include <QLocale>
#include <QTest>

using Moves = QList<QPair<int, float>>;
Q_DECLARE_METATYPE(Moves)

namespace {

SorvexRelativeSizeViewController* open(AppFixture& f) {
    return overviewsteps::push<SorvexRelativeSizeViewController>(
        f, QStringLiteral("relativeSizeViewController"));
}

QStringList firstEntries(const SorvexAppDelegate::Texts10& list, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << list[i];
    return out;
}

} // namespace

class RelativeSizeTest : public QObject {
    Q_OBJECT
private slots:
    void movesAndLeaving_data();
    void movesAndLeaving();
    void fewerGroupsKeepLaterEntries();
    void positionsComeBackInACommaLocale();
    void unreadablePositionClampsToOne();
};

void RelativeSizeTest::movesAndLeaving_data() {
    QTest::addColumn<int>("groups");
    QTest::addColumn<Moves>("moves");
    QTest::addColumn<QStringList>("shown");     // value labels after the moves
    QTest::addColumn<QString>("selection");     // the last move's judgement
    QTest::addColumn<QStringList>("positions"); // relSizeSliders on leaving
    QTest::addColumn<QStringList>("sizes");     // relSizeLabels on leaving
    QTest::addColumn<QString>("summary");

    QTest::newRow("no number of groups: every row hidden, nothing stored")
        << 0 << Moves{} << QStringList{} << "Equal" << QStringList{} << QStringList{} << "Equal";
    QTest::newRow("two groups, nothing moved")
        << 2 << Moves{} << QStringList{"1", "1"} << "Equal" << QStringList{"1.000000", "1.000000"}
        << QStringList{"1", "1"} << "Equal";
    // A move lands on the nearest whole number, so the position kept is the size the label shows.
    QTest::newRow("slider 2 to 3.4 lands on 3")
        << 2 << Moves{{1, 3.4f}} << QStringList{"1", "3"} << "Unequal" << QStringList{"1.000000", "3.000000"}
        << QStringList{"1", "3"} << "Unequal";
    QTest::newRow("1.4 lands on 1: equal, as the label says")
        << 3 << Moves{{0, 1.4f}} << QStringList{"1", "1", "1"} << "Equal"
        << QStringList{"1.000000", "1.000000", "1.000000"} << QStringList{"1", "1", "1"} << "Equal";
    QTest::newRow("1.6 lands on 2") << 3 << Moves{{0, 1.6f}} << QStringList{"2", "1", "1"} << "Unequal"
                                    << QStringList{"2.000000", "1.000000", "1.000000"}
                                    << QStringList{"2", "1", "1"} << "Unequal";
    QTest::newRow("up to 4 and back to 1")
        << 3 << Moves{{2, 4.0f}, {2, 1.0f}} << QStringList{"1", "1", "1"} << "Equal"
        << QStringList{"1.000000", "1.000000", "1.000000"} << QStringList{"1", "1", "1"} << "Equal";
    QTest::newRow("2.9 lands on 3; a later equal move does not hide it")
        << 2 << Moves{{0, 2.9f}, {1, 1.2f}} << QStringList{"3", "1"} << "Equal"
        << QStringList{"3.000000", "1.000000"} << QStringList{"3", "1"} << "Unequal";
    QTest::newRow("ten groups, last slider to the maximum")
        << 10 << Moves{{9, 10.0f}} << QStringList{"1", "1", "1", "1", "1", "1", "1", "1", "1", "10"}
        << "Unequal" << QStringList{"1.000000", "1.000000", "1.000000", "1.000000", "1.000000",
                                    "1.000000", "1.000000", "1.000000", "1.000000", "10.000000"}
        << QStringList{"1", "1", "1", "1", "1", "1", "1", "1", "1", "10"} << "Unequal";
    QTest::newRow("beyond the range clamps to 10")
        << 2 << Moves{{0, 25.0f}} << QStringList{"10", "1"} << "Unequal"
        << QStringList{"10.000000", "1.000000"} << QStringList{"10", "1"} << "Unequal";
}

void RelativeSizeTest::movesAndLeaving() {
    QFETCH(int, groups);
    QFETCH(Moves, moves);
    QFETCH(QStringList, shown);
    QFETCH(QString, selection);
    QFETCH(QStringList, positions);
    QFETCH(QStringList, sizes);
    QFETCH(QString, summary);

    AppFixture f;
    f.start();
    f.state().numberOfGroups = groups ? QString::number(groups) : QString();
    auto* screen = open(f);
    QVERIFY(screen);
    QCOMPARE(screen->navigationItem()->rightItem()->property("imageName").toString(),
             QStringLiteral("SorvexIconNoBG48x48.png"));
    for (int i = 0; i < 10; ++i) {
        const bool hidden = i >= groups;
        QCOMPARE(screen->groupSliders[i]->isHidden(), hidden);
        QCOMPARE(screen->groupRelativeSizes[i]->isHidden(), hidden);
        QCOMPARE(screen->groupLabels[i]->isHidden(), hidden);
    }
    for (const auto& [index, value] : moves)
        QVERIFY(screen->groupSliders[index]->userMove(value));
    for (int i = 0; i < groups; ++i)
        QCOMPARE(screen->groupRelativeSizes[i]->text(), shown[i]);
    QCOMPARE(screen->relativeSizeSelection, selection);

    QVERIFY(overviewsteps::back(f));
    QCOMPARE(firstEntries(f.state().relSizeSliders, groups), positions);
    QCOMPARE(firstEntries(f.state().relSizeLabels, groups), sizes);
    QCOMPARE(f.state().relativeGroupSize, summary);
    // Entries of groups the design does not have are left alone, and the progress is not this
    // screen's to change.
    for (int i = groups; i < 10; ++i) {
        QCOMPARE(f.state().relSizeSliders[i], QStringLiteral("1"));
        QCOMPARE(f.state().relSizeLabels[i], QStringLiteral("1"));
    }
    QCOMPARE(f.state().progressValue, 0.0f);
}

void RelativeSizeTest::fewerGroupsKeepLaterEntries() {
    AppFixture f;
    f.start();
    f.state().numberOfGroups = QStringLiteral("6");
    auto* screen = open(f);
    for (int i = 3; i < 6; ++i)
        QVERIFY(screen->groupSliders[i]->userMove(float(i + 1)));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(f.state().relativeGroupSize, QStringLiteral("Unequal"));

    f.state().numberOfGroups = QStringLiteral("3");
    screen = open(f);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(screen->groupSliders[i]->isHidden(), i >= 3);
    QVERIFY(overviewsteps::back(f));
    // Judged on the first three sliders only; entries 3 to 5 keep what the six-group visit stored.
    QCOMPARE(f.state().relativeGroupSize, QStringLiteral("Equal"));
    QCOMPARE(firstEntries(f.state().relSizeSliders, 6),
             QStringList({"1.000000", "1.000000", "1.000000", "4.000000", "5.000000", "6.000000"}));
    QCOMPARE(firstEntries(f.state().relSizeLabels, 6), QStringList({"1", "1", "1", "4", "5", "6"}));

    // Back to six groups: the kept entries put the sliders back where they were.
    f.state().numberOfGroups = QStringLiteral("6");
    screen = open(f);
    QCOMPARE(screen->slider5->value(), 5.0f);
    QCOMPARE(screen->relSizeLabel5->text(), QStringLiteral("5"));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(f.state().relativeGroupSize, QStringLiteral("Unequal"));
}

void RelativeSizeTest::positionsComeBackInACommaLocale() {
    // Positions are stored with a point; a locale with a decimal comma must still read them back,
    // or the slider would stand elsewhere than its label of 3 ("3.000000" read with a point as the
    // thousands separator is far beyond the range).
    struct LocaleGuard {
        QLocale saved;
        ~LocaleGuard() { QLocale::setDefault(saved); }
    } guard;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    AppFixture f;
    f.start();
    f.state().numberOfGroups = QStringLiteral("2");
    auto* screen = open(f);
    QVERIFY(screen->slider2->userMove(3.0f));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(f.state().relSizeSliders[1], QStringLiteral("3.000000"));

    screen = open(f);
    QCOMPARE(screen->slider2->value(), 3.0f);
    QCOMPARE(screen->relSizeLabel2->text(), QStringLiteral("3"));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(f.state().relSizeSliders[1], QStringLiteral("3.000000"));
    QCOMPARE(f.state().relativeGroupSize, QStringLiteral("Unequal"));
}

void RelativeSizeTest::unreadablePositionClampsToOne() {
    AppFixture f;
    f.start();
    f.state().numberOfGroups = QStringLiteral("2");
    f.state().relSizeSliders[0] = QStringLiteral("abc");
    f.state().relSizeLabels[0] = QStringLiteral("7");
    auto* screen = open(f);
    QCOMPARE(screen->slider1->value(), 1.0f);
    QCOMPARE(screen->relSizeLabel1->text(), QStringLiteral("7"));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(f.state().relSizeSliders[0], QStringLiteral("1.000000"));
    QCOMPARE(f.state().relSizeLabels[0], QStringLiteral("7"));
}

QTEST_MAIN(RelativeSizeTest)
#include "tst_relative_size.moc"
