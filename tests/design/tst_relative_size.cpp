// SPDX-License-Identifier: GPL-3.0-or-later
// The relative group size step: rows shown per number of groups, the move rule, what leaving
// stores (the sizes, the summary the overview shows), and putting the sliders back on the next visit.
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

QStringList firstSizes(const StudyPlan& plan, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::number(plan.relativeSizes[size_t(i)]);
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
};

void RelativeSizeTest::movesAndLeaving_data() {
    QTest::addColumn<int>("groups");
    QTest::addColumn<Moves>("moves");
    QTest::addColumn<QStringList>("sizes"); // the value labels after the moves, and the sizes stored
    QTest::addColumn<QString>("summary");

    QTest::newRow("no number of groups: every row hidden, nothing stored")
        << 0 << Moves{} << QStringList{} << "Equal";
    QTest::newRow("two groups, nothing moved") << 2 << Moves{} << QStringList{"1", "1"} << "Equal";
    // A move lands on the nearest whole number, so the size kept is the one the label shows.
    QTest::newRow("slider 2 to 3.4 lands on 3")
        << 2 << Moves{{1, 3.4f}} << QStringList{"1", "3"} << "Unequal";
    QTest::newRow("1.4 lands on 1: equal, as the label says")
        << 3 << Moves{{0, 1.4f}} << QStringList{"1", "1", "1"} << "Equal";
    QTest::newRow("1.6 lands on 2") << 3 << Moves{{0, 1.6f}} << QStringList{"2", "1", "1"} << "Unequal";
    QTest::newRow("up to 4 and back to 1")
        << 3 << Moves{{2, 4.0f}, {2, 1.0f}} << QStringList{"1", "1", "1"} << "Equal";
    QTest::newRow("2.9 lands on 3; a later equal move does not hide it")
        << 2 << Moves{{0, 2.9f}, {1, 1.2f}} << QStringList{"3", "1"} << "Unequal";
    QTest::newRow("ten groups, last slider to the maximum")
        << 10 << Moves{{9, 10.0f}} << QStringList{"1", "1", "1", "1", "1", "1", "1", "1", "1", "10"}
        << "Unequal";
    QTest::newRow("beyond the range clamps to 10")
        << 2 << Moves{{0, 25.0f}} << QStringList{"10", "1"} << "Unequal";
}

void RelativeSizeTest::movesAndLeaving() {
    QFETCH(int, groups);
    QFETCH(Moves, moves);
    QFETCH(QStringList, sizes);
    QFETCH(QString, summary);

    AppFixture f;
    f.start();
    f.state().groupCount = groups;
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
        QCOMPARE(screen->groupRelativeSizes[i]->text(), sizes[i]);
    QVERIFY(!f.state().relativeSizesEntered); // nothing is stored while the user moves

    QVERIFY(overviewsteps::back(f));
    QCOMPARE(firstSizes(f.state(), groups), sizes);
    QVERIFY(f.state().relativeSizesEntered);
    QCOMPARE(overviewsteps::rowDetail(f, 3), summary);
    // Entries of groups the design does not have are left alone.
    for (int i = groups; i < 10; ++i)
        QCOMPARE(f.state().relativeSizes[size_t(i)], 1);
}

void RelativeSizeTest::fewerGroupsKeepLaterEntries() {
    AppFixture f;
    f.start();
    f.state().groupCount = 6;
    auto* screen = open(f);
    for (int i = 3; i < 6; ++i)
        QVERIFY(screen->groupSliders[i]->userMove(float(i + 1)));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(overviewsteps::rowDetail(f, 3), QStringLiteral("Unequal"));

    f.state().groupCount = 3;
    screen = open(f);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(screen->groupSliders[i]->isHidden(), i >= 3);
    QVERIFY(overviewsteps::back(f));
    // Judged on the first three groups only; entries 3 to 5 keep what the six-group visit stored.
    QCOMPARE(overviewsteps::rowDetail(f, 3), QStringLiteral("Equal"));
    QCOMPARE(firstSizes(f.state(), 6), QStringList({"1", "1", "1", "4", "5", "6"}));

    // Back to six groups: the kept entries put the sliders back where they were.
    f.state().groupCount = 6;
    screen = open(f);
    QCOMPARE(screen->groupSliders[4]->value(), 5.0f);
    QCOMPARE(screen->groupRelativeSizes[4]->text(), QStringLiteral("5"));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(overviewsteps::rowDetail(f, 3), QStringLiteral("Unequal"));
}

void RelativeSizeTest::positionsComeBackInACommaLocale() {
    // The sizes are whole numbers, whatever the locale: a visit in a locale with a decimal comma
    // puts the slider back at its label.
    struct LocaleGuard {
        QLocale saved;
        ~LocaleGuard() { QLocale::setDefault(saved); }
    } guard;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    AppFixture f;
    f.start();
    f.state().groupCount = 2;
    auto* screen = open(f);
    QVERIFY(screen->groupSliders[1]->userMove(3.0f));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(f.state().relativeSizes[1], 3);

    screen = open(f);
    QCOMPARE(screen->groupSliders[1]->value(), 3.0f);
    QCOMPARE(screen->groupRelativeSizes[1]->text(), QStringLiteral("3"));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(f.state().relativeSizes[1], 3);
}

QTEST_MAIN(RelativeSizeTest)
#include "tst_relative_size.moc"
