// SPDX-License-Identifier: GPL-3.0-or-later
// The solving-for step: the segment shown for the stored choice, the commit rules on leaving
// (the nominal powers ticked and sizes typed stay through a switch), and the overview's row list
// that follows the choice; once through the real screen.
#include "AppFixture.h"
#include "OverviewSteps.h"
#include "ScreenLayout.h"
#include "UiDriver.h"

#include "design/SorvexSolvingForViewController.h"

#include <QTest>

using namespace overviewsteps;

namespace {

SolvingFor solvingForNamed(const QString& name) {
    return name == "Power"         ? SolvingFor::Power
           : name == "Sample Size" ? SolvingFor::SampleSize
                                   : SolvingFor::None;
}

const QStringList sampleSizeTitles = {
    "Solving For",         "Power",    "Type I Error", "Number of Groups", "Relative Group Size",
    "Means and Variances", "Covariate"};

QStringList rowTitles(AppFixture& f) {
    QStringList out;
    tk::TableView* table = overview(f)->designTable;
    for (int r = 0; r < table->numberOfRowsInSection(0); ++r)
        out << table->cellForRowAtIndexPath({0, r})->textLabel()->text();
    return out;
}

} // namespace

class SolvingForTest : public QObject {
    Q_OBJECT
private slots:
    void commitOnLeaving_data();
    void commitOnLeaving();
    void nominalPowersSurviveARoundTrip();
    void leavingByTabSwitchCommits();
    void realScreen();
};

void SolvingForTest::commitOnLeaving_data() {
    QTest::addColumn<QString>("stored");  // what is solved for before the visit
    QTest::addColumn<QList<int>>("taps"); // segments tapped, in order
    QTest::addColumn<int>("shown");       // segment selected when the screen appears
    QTest::addColumn<QString>("solvingFor");

    QTest::newRow("fresh, untouched: power preselected") << "" << QList<int>{} << 0 << "Power";
    QTest::newRow("fresh, power tapped") << "" << QList<int>{0} << 0 << "Power";
    QTest::newRow("fresh, sample size") << "" << QList<int>{1} << 0 << "Sample Size";
    QTest::newRow("fresh, back and forth ends on sample size")
        << "" << QList<int>{1, 0, 1} << 0 << "Sample Size";
    QTest::newRow("sample size to power") << "Sample Size" << QList<int>{0} << 1 << "Power";
    QTest::newRow("power to sample size") << "Power" << QList<int>{1} << 0 << "Sample Size";
    QTest::newRow("same choice, power") << "Power" << QList<int>{1, 0} << 0 << "Power";
    QTest::newRow("same choice, sample size untouched")
        << "Sample Size" << QList<int>{} << 1 << "Sample Size";
}

void SolvingForTest::commitOnLeaving() {
    QFETCH(QString, stored);
    QFETCH(QList<int>, taps);
    QFETCH(int, shown);
    QFETCH(QString, solvingFor);

    AppFixture f;
    SorvexAppDelegate& s = f.state();
    s.solvingFor = solvingForNamed(stored);
    s.targets = {true, false, true, false};
    s.targetsEntered = true;
    s.smallestGroupSizes[1] = WrittenNumber::fromText("12");
    f.start();

    auto* step = open<SorvexSolvingForViewController>(f, 0);
    QVERIFY(step);
    auto* icon = qobject_cast<tk::ImageView*>(step->navigationItem()->rightItem());
    QVERIFY(icon);
    QCOMPARE(icon->imageName(), QString("SorvexIconNoBG48x48.png"));
    QCOMPARE(step->segment->titles(), (QStringList{"Power", "Sample Size"}));
    QCOMPARE(step->segment->selectedSegmentIndex(), shown);
    StudyPlan expected = s;
    for (int index : taps) {
        QVERIFY(step->segment->userSelect(index));
        QCOMPARE(step->selectedSegment, index);
        QVERIFY(static_cast<const StudyPlan&>(s) == expected); // nothing is stored while the user chooses
    }
    QVERIFY(back(f));

    expected.solvingFor = solvingForNamed(solvingFor);
    QVERIFY(static_cast<const StudyPlan&>(s) == expected);
    QCOMPARE(rowDetail(f, 0), solvingFor);
}

void SolvingForTest::nominalPowersSurviveARoundTrip() {
    AppFixture f;
    SorvexAppDelegate& s = f.state();
    s.solvingFor = SolvingFor::SampleSize;
    s.targets = {true, false, true, false};
    s.targetsEntered = true;
    f.start();
    QCOMPARE(rowTitles(f), sampleSizeTitles);

    QVERIFY(open<SorvexSolvingForViewController>(f, 0)->segment->userSelect(0));
    QVERIFY(back(f));
    QCOMPARE(rowTitles(f)[1], QString("Type I Error"));
    QCOMPARE(rowTitles(f)[4], QString("Smallest Group Size"));

    QVERIFY(open<SorvexSolvingForViewController>(f, 0)->segment->userSelect(1));
    QVERIFY(back(f));
    QCOMPARE(s.targets, (std::array<bool, 4>{true, false, true, false}));
    QCOMPARE(rowTitles(f), sampleSizeTitles);
    // The nominal power step stayed complete through both switches.
    QCOMPARE(rowDetail(f, 1), QString("Complete"));
}

void SolvingForTest::leavingByTabSwitchCommits() {
    AppFixture f;
    f.start();
    QVERIFY(open<SorvexSolvingForViewController>(f, 0)->segment->userSelect(1));
    f.tabs()->userSelect(2);
    AppFixture::processEvents();
    QCOMPARE(f.state().solvingFor, SolvingFor::SampleSize);
}

void SolvingForTest::realScreen() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    QVERIFY(ui.click("designTableCell0_0"));
    QVERIFY(f.designTopAs<SorvexSolvingForViewController>());
    ui.screenshot("solving-for");
    QVERIFY(ui.isShown("navigationRightItem"));
    QCOMPARE(screenlayout::problems(ui, {"segmentSegment0", "segmentSegment1"}), QString());

    QVERIFY(ui.click("segmentSegment1"));
    QCOMPARE(f.designTopAs<SorvexSolvingForViewController>()->segment->selectedSegmentIndex(), 1);
    QVERIFY(ui.click("backButton"));
    QCOMPARE(ui.text("designTableCell0_0Detail"), QString("Sample Size"));
    QCOMPARE(ui.text("designTableCell0_1Title"), QString("Power"));
    QCOMPARE(ui.text("designTableCell0_4Title"), QString("Relative Group Size"));
    QCOMPARE(ui.text("progressIndicator"), QString("17%  Complete"));
}

QTEST_MAIN(SolvingForTest)
#include "tst_solving_for.moc"
