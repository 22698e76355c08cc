// The solving-for step: the segment shown for the stored choice, the commit rules on leaving
// (clearing and refilling the nominal powers on a switch), and the overview's row list that
// follows the choice; once through the real screen.
#include "AppFixture.h"
#include "OverviewSteps.h"
#include "ScreenLayout.h"
#include "UiDriver.h"

#include "design/SorvexSolvingForViewController.h"

#include <QTest>

using namespace overviewsteps;

namespace {

using Texts4 = SorvexAppDelegate::Texts4;

QStringList list(const Texts4& texts) {
    return QStringList(texts.begin(), texts.end());
}

Texts4 texts4(const QStringList& l) {
    return {l.value(0), l.value(1), l.value(2), l.value(3)};
}

const QStringList sampleSizeTitles = {
    "Solving For", "Power", "Type I Error", "Number of Groups", "Relative Group Size", "Means and Variances"};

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
    QTest::addColumn<QString>("stored");       // solvingFor before the visit
    QTest::addColumn<QStringList>("results");  // powerResults before
    QTest::addColumn<QStringList>("statuses"); // powerButtonsStatus
    QTest::addColumn<QList<int>>("taps");      // segments tapped, in order
    QTest::addColumn<int>("shown");            // segment selected when the screen appears
    QTest::addColumn<QString>("solvingFor");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("resultsAfter");

    const QStringList none = {"", "", "", ""};
    const QStringList notSelected = {"NotSelected", "NotSelected", "NotSelected", "NotSelected"};
    const QStringList firstAndThird = {"Selected", "NotSelected", "Selected", "NotSelected"};

    QTest::newRow("a: fresh, untouched: power preselected")
        << "" << none << notSelected << QList<int>{} << 0 << "Power" << 1 << none;
    QTest::newRow("a: fresh, power tapped")
        << "" << none << notSelected << QList<int>{0} << 0 << "Power" << 1 << none;
    QTest::newRow("b: fresh, sample size; nominal powers untouched")
        << "" << QStringList{"0.80", "", "", ""} << firstAndThird << QList<int>{1} << 0 << "Sample Size" << 2
        << QStringList{"0.80", "", "", ""};
    QTest::newRow("b: fresh, back and forth ends on sample size")
        << "" << none << notSelected << QList<int>{1, 0, 1} << 0 << "Sample Size" << 2 << none;
    QTest::newRow("c: sample size to power empties the nominal powers")
        << "Sample Size" << QStringList{"0.80", "", "0.95", ""} << firstAndThird << QList<int>{0} << 1
        << "Power" << 1 << none;
    QTest::newRow("d: power to sample size refills the ticked slots")
        << "Power" << none << firstAndThird << QList<int>{1} << 0 << "Sample Size" << 2
        << QStringList{"0.8", "", "0.95", ""};
    QTest::newRow("d: every slot ticked")
        << "Power" << none << QStringList{"Selected", "Selected", "Selected", "Selected"} << QList<int>{1}
        << 0 << "Sample Size" << 2 << QStringList{"0.8", "0.9", "0.95", "0.975"};
    QTest::newRow("d: slots not ticked keep their entries")
        << "Power" << QStringList{"57", "", "x", ""}
        << QStringList{"NotSelected", "NotSelected", "NotSelected", "Selected"} << QList<int>{1} << 0
        << "Sample Size" << 2 << QStringList{"57", "", "x", "0.975"};
    QTest::newRow("same choice, power: nothing changes")
        << "Power" << QStringList{"0.8123", "", "", ""} << firstAndThird << QList<int>{1, 0} << 0 << "Power"
        << 1 << QStringList{"0.8123", "", "", ""};
    QTest::newRow("same choice, sample size untouched: nothing changes")
        << "Sample Size" << QStringList{"0.80", "", "", ""} << notSelected << QList<int>{} << 1
        << "Sample Size" << 2 << QStringList{"0.80", "", "", ""};
}

void SolvingForTest::commitOnLeaving() {
    QFETCH(QString, stored);
    QFETCH(QStringList, results);
    QFETCH(QStringList, statuses);
    QFETCH(QList<int>, taps);
    QFETCH(int, shown);
    QFETCH(QString, solvingFor);
    QFETCH(int, mode);
    QFETCH(QStringList, resultsAfter);

    AppFixture f;
    SorvexAppDelegate& s = f.state();
    s.solvingFor = stored;
    s.mode = stored == "Power" ? 1 : stored == "Sample Size" ? 2 : 0;
    s.powerResults = texts4(results);
    s.powerButtonsStatus = texts4(statuses);
    s.solvingForPower = "Complete";
    s.sampleSizeResults[1] = DesignValue("12");
    f.start();

    auto* step = open<SorvexSolvingForViewController>(f, 0);
    QVERIFY(step);
    auto* icon = qobject_cast<tk::ImageView*>(step->navigationItem()->rightItem());
    QVERIFY(icon);
    QCOMPARE(icon->imageName(), QString("SorvexIconNoBG48x48.png"));
    QCOMPARE(step->segment->titles(), (QStringList{"Power", "Sample Size"}));
    QCOMPARE(step->segment->selectedSegmentIndex(), shown);
    for (int index : taps) {
        QVERIFY(step->segment->userSelect(index));
        QCOMPARE(step->selectedSegment, index);
        QCOMPARE(s.solvingFor, stored); // nothing is stored while the user chooses
    }
    const float progressWhileShown = s.progressValue;
    QVERIFY(back(f));

    QCOMPARE(s.solvingFor, solvingFor);
    QCOMPARE(s.mode, mode);
    QCOMPARE(list(s.powerResults), resultsAfter);
    QCOMPARE(list(s.powerButtonsStatus), statuses);
    QCOMPARE(s.solvingForPower, QString("Complete"));
    QCOMPARE(s.sampleSizeResults[1].text(), QString("12"));
    QCOMPARE(s.progressValue, progressWhileShown);
    QCOMPARE(rowDetail(f, 0), solvingFor);
}

void SolvingForTest::nominalPowersSurviveARoundTrip() {
    AppFixture f;
    SorvexAppDelegate& s = f.state();
    s.solvingFor = "Sample Size";
    s.mode = 2;
    s.powerButtonsStatus = {"Selected", "NotSelected", "Selected", "NotSelected"};
    s.powerResults = {"0.80", "", "0.95", ""};
    s.solvingForPower = "Complete";
    f.start();
    QCOMPARE(rowTitles(f), sampleSizeTitles);

    QVERIFY(open<SorvexSolvingForViewController>(f, 0)->segment->userSelect(0));
    QVERIFY(back(f));
    QCOMPARE(list(s.powerResults), (QStringList{"", "", "", ""}));
    QCOMPARE(rowTitles(f)[1], QString("Type I Error"));
    QCOMPARE(rowTitles(f)[4], QString("Smallest Group Size"));

    QVERIFY(open<SorvexSolvingForViewController>(f, 0)->segment->userSelect(1));
    QVERIFY(back(f));
    QCOMPARE(list(s.powerResults), (QStringList{"0.8", "", "0.95", ""}));
    QCOMPARE(list(s.powerButtonsStatus), (QStringList{"Selected", "NotSelected", "Selected", "NotSelected"}));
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
    QCOMPARE(f.state().solvingFor, QString("Sample Size"));
    QCOMPARE(f.state().mode, 2);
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
