// SPDX-License-Identifier: GPL-3.0-or-later
// The means and variance step: the status and progress when it is left,
// changes of the number of groups between visits, the hidden fields and the length rule.
#include "AppFixture.h"
#include "OverviewSteps.h"

#include "design/SorvexMeansAndVarianceViewController.h"

#include "toolkit/Storyboard.h"

#include <QTest>

namespace {

SorvexMeansAndVarianceViewController* open(AppFixture& f) {
    return overviewsteps::push<SorvexMeansAndVarianceViewController>(
        f, QStringLiteral("designMeansAndVariance"));
}

using overviewsteps::retype;

void store(SorvexAppDelegate& s, const QStringList& means, const QString& variance) {
    for (int i = 0; i < means.size(); ++i)
        s.means[size_t(i)] = WrittenNumber::fromText(means[i]);
    s.variance = WrittenNumber::fromText(variance);
}

// The step's row on the overview (power design) and the percentage.
constexpr int meansRow = 5;

QString shown(AppFixture& f) {
    return overviewsteps::rowDetail(f, meansRow) + " " +
           overviewsteps::overview(f)->progressIndicator->text();
}

} // namespace

class MeansAndVarianceTest : public QObject {
    Q_OBJECT
private slots:
    void appearingAndLeaving_data();
    void appearingAndLeaving();
    void numberOfGroupsChanges_data();
    void numberOfGroupsChanges();
    void hiddenFields_data();
    void hiddenFields();
    void tenthCharacterRefusedInEveryField();
    void keypadCharacters_data();
    void keypadCharacters();
};

void MeansAndVarianceTest::appearingAndLeaving_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QStringList>("storedMeans"); // three groups
    QTest::addColumn<QString>("storedVariance");
    QTest::addColumn<QStringList>("typedMeans");
    QTest::addColumn<QString>("typedVariance");
    QTest::addColumn<QString>("leaveStatus");
    QTest::addColumn<int>("leaveShares");

    const QStringList none{"", "", ""};
    const QStringList all{"10", "12.5", "15"};
    QTest::newRow("first visit, left empty") << "" << none << "" << none << ""
                                             << "Incomplete" << 0;
    QTest::newRow("first visit, means and variance filled") << "" << none << "" << all << "4"
                                                            << "Complete" << 1;
    QTest::newRow("all means, empty variance") << "" << none << "" << all << ""
                                               << "Incomplete" << 0;
    QTest::newRow("variance only") << "Incomplete" << none << "" << none << "4"
                                   << "Incomplete" << 0;
    QTest::newRow("incomplete, then completed")
        << "Incomplete" << QStringList{"10", "", ""} << "4" << all << "4"
        << "Complete" << 1;
    QTest::newRow("complete, left unchanged") << "Complete" << all << "4" << all << "4"
                                              << "Complete" << 0;
    QTest::newRow("complete, one mean cleared")
        << "Complete" << all << "4" << QStringList{"10", "", "15"} << "4"
        << "Incomplete" << -1;
    QTest::newRow("complete, variance cleared") << "Complete" << all << "4" << all << ""
                                                << "Incomplete" << -1;
    QTest::newRow("texts kept as typed in the user's locale")
        << "" << none << "" << QStringList{"12,5", "-3", ".5"} << "0,25"
        << "Complete" << 1;
}

void MeansAndVarianceTest::appearingAndLeaving() {
    QFETCH(QString, previous);
    QFETCH(QStringList, storedMeans);
    QFETCH(QString, storedVariance);
    QFETCH(QStringList, typedMeans);
    QFETCH(QString, typedVariance);
    QFETCH(QString, leaveStatus);
    QFETCH(int, leaveShares);

    AppFixture f;
    SorvexAppDelegate& s = f.state();
    s.groupCount = 3;
    s.meansEntered = !previous.isEmpty();
    store(s, storedMeans, storedVariance);
    s.means[3] = WrittenNumber::fromText(QStringLiteral("7"));
    s.groupVariances[1] = WrittenNumber::fromText(QStringLiteral("8"));
    f.start();
    // The number of groups is done; the means add their share while complete.
    const int before = previous == "Complete" ? 34 : 17;
    QCOMPARE(shown(f), previous + QStringLiteral(" %1%  Complete").arg(before));

    auto* screen = open(f);
    QVERIFY(screen);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(screen->meansArray[i]->text(), storedMeans[i]);
        QVERIFY(retype(screen->meansArray[i], typedMeans[i]));
    }
    QCOMPARE(screen->varianceGroup1->text(), storedVariance);
    QVERIFY(retype(screen->varianceGroup1, typedVariance));

    QVERIFY(overviewsteps::back(f));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(s.means[size_t(i)].text, typedMeans[i]);
    QCOMPARE(s.variance.text, typedVariance);
    QCOMPARE(s.means[3].text, QStringLiteral("7"));
    QCOMPARE(s.groupVariances[1].text, QStringLiteral("8"));
    QCOMPARE(shown(f), leaveStatus + QStringLiteral(" %1%  Complete").arg(before + 17 * leaveShares));
}

void MeansAndVarianceTest::numberOfGroupsChanges_data() {
    QTest::addColumn<int>("groupsBefore");
    QTest::addColumn<QStringList>("firstMeans");
    QTest::addColumn<QString>("firstStatus");
    QTest::addColumn<int>("groupsAfter");
    QTest::addColumn<QString>("statusAfter");     // on the overview as soon as the count changes
    QTest::addColumn<QStringList>("secondMeans"); // what the second visit adds, from group 1
    QTest::addColumn<QString>("leaveStatus");

    QTest::newRow("raised from 3 to 5") << 3 << QStringList{"1", "2", "3"} << "Complete" << 5 << "Incomplete"
                                        << QStringList{"1", "2", "3", "4", "5"} << "Complete";
    QTest::newRow("lowered from 5 to 3") << 5 << QStringList{"1", "2", "3", "", ""} << "Incomplete" << 3
                                         << "Complete" << QStringList{"1", "2", "3"} << "Complete";
}

void MeansAndVarianceTest::numberOfGroupsChanges() {
    QFETCH(int, groupsBefore);
    QFETCH(QStringList, firstMeans);
    QFETCH(QString, firstStatus);
    QFETCH(int, groupsAfter);
    QFETCH(QString, statusAfter);
    QFETCH(QStringList, secondMeans);
    QFETCH(QString, leaveStatus);

    AppFixture f;
    SorvexAppDelegate& s = f.state();
    s.groupCount = groupsBefore;
    f.start();
    auto* screen = open(f);
    for (int i = 0; i < firstMeans.size(); ++i)
        QVERIFY(retype(screen->meansArray[i], firstMeans[i]));
    QVERIFY(retype(screen->varianceGroup1, QStringLiteral("2.5")));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(overviewsteps::rowDetail(f, meansRow), firstStatus);

    // The number of groups step changes the count between the visits.
    s.groupCount = groupsAfter;
    overviewsteps::switchTabAndBack(f);
    QCOMPARE(overviewsteps::rowDetail(f, meansRow), statusAfter);
    screen = open(f);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(screen->meansArray[i]->isHidden(), i >= groupsAfter);
    for (int i = 0; i < secondMeans.size(); ++i)
        QVERIFY(retype(screen->meansArray[i], secondMeans[i]));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(overviewsteps::rowDetail(f, meansRow), leaveStatus);
}

void MeansAndVarianceTest::hiddenFields_data() {
    QTest::addColumn<int>("groups");
    QTest::newRow("two groups") << 2;
    QTest::newRow("three groups") << 3;
    QTest::newRow("ten groups") << 10;
}

void MeansAndVarianceTest::hiddenFields() {
    QFETCH(int, groups);
    AppFixture f;
    f.start();
    f.state().groupCount = groups;
    auto* screen = open(f);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(screen->meansArray[i]->isHidden(), i >= groups);
        QCOMPARE(screen->groupsArray[i]->isHidden(), i >= groups);
        QCOMPARE(screen->meansArray[i]->keyboardType(), tk::KeyboardType::DecimalPad);
    }
    QCOMPARE(screen->navigationItem()->rightItem()->property("imageName").toString(),
             QStringLiteral("SorvexIconNoBG48x48.png"));
}

void MeansAndVarianceTest::tenthCharacterRefusedInEveryField() {
    AppFixture f;
    f.start();
    f.state().groupCount = 10;
    auto* screen = open(f);
    QList<tk::TextField*> fields(screen->meansArray.begin(), screen->meansArray.end());
    fields << screen->varianceGroup1;
    for (tk::TextField* field : fields) {
        QCOMPARE(field->userType(QStringLiteral("12345.7890")), 9);
        QCOMPARE(field->text(), QStringLiteral("12345.789"));
        QVERIFY(!field->userReplace(0, 0, QStringLiteral("-")));
        QVERIFY(!field->userReplace(9, 0, QStringLiteral("12")));
        QVERIFY(field->userReplace(0, 2, QStringLiteral("9")));
        QCOMPARE(field->text(), QStringLiteral("9345.789"));
    }
}

void MeansAndVarianceTest::keypadCharacters_data() {
    QTest::addColumn<QString>("field"); // "meanGroup2" or "varianceGroup1"
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("after");

    const QString mean = "meanGroup2", variance = "varianceGroup1";
    QTest::newRow("mean: point") << mean << "1" << 1 << 0 << "." << true << "1.";
    QTest::newRow("mean: comma") << mean << "1" << 1 << 0 << "," << true << "1,";
    QTest::newRow("mean: second separator refused") << mean << "1,5" << 3 << 0 << "." << false << "1,5";
    QTest::newRow("mean: separator before another refused")
        << mean << "1.5" << 0 << 0 << "," << false << "1.5";
    QTest::newRow("mean: minus in front") << mean << "4" << 0 << 0 << "-" << true << "-4";
    QTest::newRow("mean: minus after a digit refused") << mean << "4" << 1 << 0 << "-" << false << "4";
    QTest::newRow("mean: second minus refused") << mean << "-4" << 0 << 0 << "-" << false << "-4";
    QTest::newRow("mean: digit before the minus refused") << mean << "-4" << 0 << 0 << "1" << false << "-4";
    QTest::newRow("mean: letter refused") << mean << "1,5" << 3 << 0 << "x" << false << "1,5";
    QTest::newRow("mean: exponent refused") << mean << "1" << 1 << 0 << "e" << false << "1";
    QTest::newRow("mean: blank refused") << mean << "1" << 0 << 0 << " " << false << "1";
    QTest::newRow("mean: paste of a number") << mean << "" << 0 << 0 << "-12,75" << true << "-12,75";
    QTest::newRow("mean: paste with a thousands separator refused whole")
        << mean << "" << 0 << 0 << "1,000.5" << false << "";
    QTest::newRow("mean: paste with a letter refused whole") << mean << "" << 0 << 0 << "1.5x" << false << "";
    QTest::newRow("mean: paste over the separator") << mean << "1.5" << 1 << 1 << ",25" << true << "1,255";
    QTest::newRow("mean: deleting always accepted") << mean << "-1.5" << 1 << 1 << "" << true << "-.5";
    QTest::newRow("variance: separator") << variance << "2" << 1 << 0 << "," << true << "2,";
    QTest::newRow("variance: minus refused") << variance << "4" << 0 << 0 << "-" << false << "4";
    QTest::newRow("variance: paste of a negative number refused whole")
        << variance << "" << 0 << 0 << "-4" << false << "";
    QTest::newRow("variance: second separator refused")
        << variance << "0.2" << 1 << 0 << "," << false << "0.2";
}

void MeansAndVarianceTest::keypadCharacters() {
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(int, location);
    QFETCH(int, length);
    QFETCH(QString, replacement);
    QFETCH(bool, accepted);
    QFETCH(QString, after);

    AppFixture f;
    f.start();
    f.state().groupCount = 3;
    f.state().means[1] = WrittenNumber::fromText(before);
    f.state().variance = WrittenNumber::fromText(before);
    auto* screen = open(f);
    tk::TextField* edited =
        field == QLatin1String("varianceGroup1") ? screen->varianceGroup1 : screen->meansArray[1];
    QCOMPARE(edited->userReplace(location, length, replacement), accepted);
    QCOMPARE(edited->text(), after);
}

QTEST_MAIN(MeansAndVarianceTest)
#include "tst_means_and_variance.moc"
