// The design overview: rows, icons and progress per mode, opening each step, the shares of the
// steps counted on opening, the complete and incomplete layouts, the reset alert, the calculate
// lock and the way to the results screen on the clock; and the real screen at 390 x 844.
#include "AppFixture.h"
#include "DesignFixtures.h"
#include "OverviewSteps.h"
#include "ScreenLayout.h"
#include "UiDriver.h"

#include "design/SorvexDesignViewController.h"
#include "design/SorvexSolvingForViewController.h"

#include "state/Progress.h"

#include "toolkit/AlertView.h"

#include <QTest>

#include <cmath>

namespace {

using overviewsteps::back;
using overviewsteps::overview;
using overviewsteps::tapRow;

// Shows the overview again: away to the first tab and back to the design tab.
void redisplay(AppFixture& f) {
    overviewsteps::switchTabAndBack(f);
}

struct Rows {
    QStringList titles, details, icons;
};

Rows shownRows(AppFixture& f) {
    Rows rows;
    tk::TableView* table = overview(f)->designTable;
    for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
        tk::TableViewCell* cell = table->cellForRowAtIndexPath({0, r});
        rows.titles << cell->textLabel()->text();
        rows.details << cell->detailTextLabel()->text();
        rows.icons << cell->imageView()->imageName();
    }
    return rows;
}

// The lines the overview writes, in order, leaving out those of other screens.
QStringList overviewLines(AppFixture& f) {
    static const QStringList own = {"Inside view did load",    "Inside mode =0",
                                    "Inside mode =1",          "Inside mode = 2",
                                    "Inside view will appear", "inside the sections method",
                                    "inside the rows method",  "inside the cell setter method",
                                    "table reloaded",          "RESET Pressed"};
    QStringList out;
    for (const QString& line : f.log().lines()) {
        bool number = false;
        line.toInt(&number);
        if (own.contains(line) || number) out << line;
    }
    return out;
}

const QString C = QStringLiteral("complete_icon.png");
const QString I = QStringLiteral("incomplete_icon.png");
const QStringList powerTitles = {"Solving For",         "Type I Error",        "Number of Groups",
                                 "Relative Group Size", "Smallest Group Size", "Means and Variances"};
const QStringList sampleSizeTitles = {
    "Solving For", "Power", "Type I Error", "Number of Groups", "Relative Group Size", "Means and Variances"};

enum class Layout { Complete, Incomplete };

QString layoutProblems(SorvexDesignViewController* ov, Layout layout) {
    QStringList out;
    auto expect = [&out](bool ok, const char* what) {
        if (!ok) out << what;
    };
    if (layout == Layout::Complete) {
        expect(!ov->calculateButton->isHidden() && ov->calculateButton->isInteractive() &&
                   ov->calculateButton->isHighlighted(),
               "calculate shown, usable, highlighted");
        expect(!ov->reset2Button->isHidden() && ov->reset2Button->isInteractive() &&
                   ov->reset2Button->isHighlighted(),
               "second reset shown, usable, highlighted");
        expect(ov->resetButton->isHidden(), "first reset hidden");
    } else {
        expect(ov->calculateButton->isHidden() && !ov->calculateButton->isUserInteractionEnabled() &&
                   !ov->calculateButton->isHighlighted(),
               "calculate hidden, off, not highlighted");
        expect(ov->reset2Button->isHidden(), "second reset hidden");
        expect(!ov->resetButton->isHidden() && ov->resetButton->isInteractive() &&
                   ov->resetButton->isHighlighted(),
               "first reset shown, usable, highlighted");
    }
    return out.join(", ");
}

} // namespace

class DesignOverviewTest : public QObject {
    Q_OBJECT
private slots:
    void firstShowing_data();
    void firstShowing();
    void openingSteps_data();
    void openingSteps();
    void sharesOfTheOpenedStepsUpToComplete();
    void layoutFollowsTheExactBarValue_data();
    void layoutFollowsTheExactBarValue();
    void completeWhileAListedStepIsIncomplete();
    void resetDecision_data();
    void resetDecision();
    void calculateLocksTheScreen();
    void resultsOpenASecondAfterTheProgressAlert();
    void realScreenIncompleteAndComplete();
};

void DesignOverviewTest::firstShowing_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("values"); // solvingFor, typeIError, numberOfGroups, relativeGroupSize,
                                             // smallestGroupSizeStatus, solvingForPower, meansAndVariance
    QTest::addColumn<QString>("modeLine");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("details");
    QTest::addColumn<QStringList>("icons");

    QTest::newRow("launch: nothing chosen")
        << 0 << QStringList{"", "", "", "", "", "", ""} << "Inside mode =0" << powerTitles
        << QStringList{"", "", "", "", "", ""} << QStringList{I, I, I, I, I, I};
    QTest::newRow("power: values and statuses")
        << 1 << QStringList{"Power", "0.05", "3", "Unequal", "Incomplete", "Complete", "Complete"}
        << "Inside mode =1" << powerTitles
        << QStringList{"Power", "0.05", "3", "Unequal", "Incomplete", "Complete"}
        << QStringList{C, C, C, C, I, C};
    QTest::newRow("sample size: power step second, no smallest group size")
        << 2 << QStringList{"Sample Size", "0.01", "", "", "Complete", "Complete", "Incomplete"}
        << "Inside mode = 2" << sampleSizeTitles
        << QStringList{"Sample Size", "Complete", "0.01", "", "", "Incomplete"}
        << QStringList{C, C, C, I, I, I};
    QTest::newRow("sample size: power step incomplete")
        << 2 << QStringList{"Sample Size", "", "10", "Equal", "", "Incomplete", ""} << "Inside mode = 2"
        << sampleSizeTitles << QStringList{"Sample Size", "Incomplete", "", "10", "Equal", ""}
        << QStringList{C, I, I, C, C, I};
}

void DesignOverviewTest::firstShowing() {
    QFETCH(int, mode);
    QFETCH(QStringList, values);
    QFETCH(QString, modeLine);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, details);
    QFETCH(QStringList, icons);

    AppFixture f;
    SorvexAppDelegate& s = f.state();
    s.mode = mode;
    s.solvingFor = values[0];
    s.typeIError = values[1];
    s.numberOfGroups = values[2];
    s.relativeGroupSize = values[3];
    s.smallestGroupSizeStatus = values[4];
    s.solvingForPower = values[5];
    s.meansAndVariance = values[6];
    f.start();

    SorvexDesignViewController* ov = overview(f);
    QCOMPARE(f.designTop(), ov);
    QCOMPARE(ov->title(), QString("Design"));
    QCOMPARE(ov->navigationItem()->title(), QString("Design"));
    auto* icon = qobject_cast<tk::ImageView*>(ov->navigationItem()->rightItem());
    QVERIFY(icon);
    QCOMPARE(icon->imageName(), QString("SorvexIconNoBG48x48.png"));

    const Rows rows = shownRows(f);
    QCOMPARE(rows.titles, titles);
    QCOMPARE(rows.details, details);
    QCOMPARE(rows.icons, icons);
    QCOMPARE(ov->items, titles);
    QCOMPARE(ov->data, details);
    for (int r = 0; r < 6; ++r) {
        tk::TableViewCell* cell = ov->designTable->cellForRowAtIndexPath({0, r});
        QCOMPARE(cell->reuseIdentifier(), QString("MyCell"));
        QCOMPARE(cell->style(), tk::TableViewCellStyle::Value1);
        QCOMPARE(cell->accessoryType(), tk::TableViewCellAccessory::DisclosureIndicator);
    }
    QCOMPARE(ov->progressView->progress(), 0.0f);
    QCOMPARE(ov->progressIndicator->text(), QString("0%  Complete"));
    QCOMPARE(layoutProblems(ov, Layout::Incomplete), QString());

    QStringList expected = {"Inside view did load", modeLine, "Inside view will appear",
                            "inside the sections method", "inside the rows method"};
    for (int r = 0; r < 6; ++r)
        expected << "inside the cell setter method";
    expected << "1"
             << "6"
             << "table reloaded";
    QCOMPARE(overviewLines(f), expected);

    // Every showing rebuilds the same rows from the design state; the cells are reused.
    QPointer<tk::TableViewCell> first = ov->designTable->cellForRowAtIndexPath({0, 0});
    redisplay(f);
    QCOMPARE(shownRows(f).details, details);
    QCOMPARE(shownRows(f).icons, icons);
    QVERIFY(first);
    QCOMPARE(f.log().lines().count("table reloaded"), 2);
}

void DesignOverviewTest::openingSteps_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("screen"); // empty: refused
    QTest::addColumn<bool>("share");     // the opening adds the step's share

    const struct {
        int mode;
        int row;
        const char* screen;
        bool share;
        bool needsGroups;
    } steps[] = {
        {0, 0, "designSolvingForViewController", true, false},
        {0, 1, "designTypeIErrorRate", true, false},
        {0, 2, "designNumberOfGroups", true, false},
        {0, 3, "relativeSizeViewController", true, true},
        {0, 4, "designSmallestGroupSize", false, false},
        {0, 5, "designMeansAndVariance", false, true},
        {1, 1, "designTypeIErrorRate", true, false},
        {1, 4, "designSmallestGroupSize", false, false},
        {2, 0, "designSolvingForViewController", false, false},
        {2, 1, "powerViewController", false, false},
        {2, 2, "designTypeIErrorRate", true, false},
        {2, 3, "designNumberOfGroups", true, false},
        {2, 4, "relativeSizeViewController", true, true},
        {2, 5, "designMeansAndVariance", false, true},
    };
    for (const auto& s : steps) {
        const QString name = QStringLiteral("mode %1 row %2 %3").arg(s.mode).arg(s.row).arg(s.screen);
        if (s.needsGroups)
            QTest::newRow(qPrintable(name + " without groups")) << s.mode << s.row << ""
                                                                << "" << false;
        QTest::newRow(qPrintable(name)) << s.mode << s.row << "4" << s.screen << s.share;
    }
}

void DesignOverviewTest::openingSteps() {
    QFETCH(int, mode);
    QFETCH(int, row);
    QFETCH(QString, groups);
    QFETCH(QString, screen);
    QFETCH(bool, share);

    AppFixture f;
    SorvexAppDelegate& s = f.state();
    s.mode = mode;
    s.solvingFor = mode == 1 ? "Power" : mode == 2 ? "Sample Size" : "";
    s.numberOfGroups = groups;
    f.start();
    SorvexDesignViewController* ov = overview(f);
    if (row == (mode == 2 ? 3 : 2)) s.numberOfGroups.clear(); // the opened step's own value is still empty

    QVERIFY(tapRow(f, row));
    if (screen.isEmpty()) {
        const auto alerts = tk::AlertView::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0]->title(), QString("Error"));
        QCOMPARE(alerts[0]->message(), QString("Please Select Number of Groups First"));
        QCOMPARE(alerts[0]->buttonTitles(), QStringList{"OK"});
        QVERIFY(!alerts[0]->delegate());
        QCOMPARE(f.designTop(), ov);
        QCOMPARE(s.progressValue, 0.0f);
        QCOMPARE(ov->progressIndicator->text(), QString("0%  Complete"));
        QVERIFY(alerts[0]->userTap(0));
        AppFixture::processEvents();
        QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
        QCOMPARE(f.designTop(), ov);
        QCOMPARE(shownRows(f).icons[row], I);
        return;
    }

    QVERIFY(f.designTop() != ov);
    QCOMPARE(f.designTop()->storyboardIdentifier(), screen);
    // While the step slides in, the overview already shows the opening's share and icon.
    const float expected = share ? progress::addShare(0.0f) : 0.0f;
    QCOMPARE(s.progressValue, expected);
    QCOMPARE(ov->progressView->progress(), expected);
    QCOMPARE(ov->progressIndicator->text(), QString(share ? "17%  Complete" : "0%  Complete"));
    if (share) QCOMPARE(ov->designTable->cellForRowAtIndexPath({0, row})->imageView()->imageName(), C);

    // A step counted on opening is counted once.
    QVERIFY(back(f));
    QCOMPARE(f.designTop(), ov);
    if (share) {
        QVERIFY(tapRow(f, row));
        QVERIFY(back(f));
        QCOMPARE(s.progressValue, expected);
        QCOMPARE(ov->progressIndicator->text(), QString("17%  Complete"));
    }
}

void DesignOverviewTest::sharesOfTheOpenedStepsUpToComplete() {
    AppFixture f;
    f.start();
    SorvexAppDelegate& s = f.state();
    SorvexDesignViewController* ov = overview(f);

    // Solving for, number of groups, relative group size: one share each on the first opening.
    const QList<QPair<int, QString>> openings = {
        {0, "17%  Complete"}, {2, "34%  Complete"}, {3, "51%  Complete"}};
    for (const auto& [row, label] : openings) {
        QVERIFY(tapRow(f, row));
        QCOMPARE(ov->progressIndicator->text(), label);
        QVERIFY(back(f));
        QCOMPARE(ov->progressIndicator->text(), label);
        QCOMPARE(layoutProblems(ov, Layout::Incomplete), QString());
    }
    QVERIFY(std::fabs(s.progressValue - 0.51f) < 1e-6f);
    QCOMPARE(shownRows(f).icons, (QStringList{C, I, C, C, I, I}));

    // The smallest group size and means and variances screens earn their shares (0.85)...
    s.smallestGroupSizeStatus = "Complete";
    s.meansAndVariance = "Complete";
    s.progressValue = progress::addShare(progress::addShare(s.progressValue));
    redisplay(f);
    QCOMPARE(ov->progressIndicator->text(), QString("85%  Complete"));
    QCOMPARE(layoutProblems(ov, Layout::Incomplete), QString());

    // ...and the sixth share, from the overview, makes exactly 1.0 and offers calculate at once.
    QVERIFY(tapRow(f, 1));
    QCOMPARE(s.progressValue, 1.0f);
    QCOMPARE(ov->progressIndicator->text(), QString("100%  Complete"));
    QCOMPARE(layoutProblems(ov, Layout::Complete), QString());
    QVERIFY(back(f));
    QCOMPARE(layoutProblems(ov, Layout::Complete), QString());
    QCOMPARE(s.progressValue, 1.0f);
    QCOMPARE(shownRows(f).icons, (QStringList{C, C, C, C, C, C}));
}

void DesignOverviewTest::layoutFollowsTheExactBarValue_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("complete");
    QTest::newRow("nothing") << 0.0f << "0%  Complete" << false;
    QTest::newRow("one share") << progress::addShare(0.0f) << "17%  Complete" << false;
    QTest::newRow("five shares") << 0.85f << "85%  Complete" << false;
    QTest::newRow("just below 1") << std::nextafter(1.0f, 0.0f) << "99%  Complete" << false;
    QTest::newRow("exactly 1, last share from the overview") << 1.0f << "100%  Complete" << true;
    QTest::newRow("1.02, last share from a step screen") << 1.02f << "100%  Complete" << true;
    QTest::newRow("one share fell back from 1.02") << 0.85f << "85%  Complete" << false;
    QTest::newRow("one share fell back from 1.0") << 0.83f << "83%  Complete" << false;
}

void DesignOverviewTest::layoutFollowsTheExactBarValue() {
    QFETCH(float, value);
    QFETCH(QString, label);
    QFETCH(bool, complete);
    AppFixture f;
    f.start();
    SorvexDesignViewController* ov = overview(f);
    // From the other layout, so that every switch of the layout is seen.
    f.state().progressValue = complete ? 0.5f : 1.0f;
    redisplay(f);
    f.state().progressValue = value;
    redisplay(f);
    QCOMPARE(ov->progressView->progress(), progress::limited(value));
    QCOMPARE(ov->progressIndicator->text(), label);
    QCOMPARE(layoutProblems(ov, complete ? Layout::Complete : Layout::Incomplete), QString());
    QCOMPARE(f.state().progressValue, value); // showing never changes the stored value
}

void DesignOverviewTest::completeWhileAListedStepIsIncomplete() {
    // The shares stay counted across a switch of what is solved for: the smallest group size
    // share keeps the design at 100 percent while the sample-size list shows an incomplete step.
    AppFixture f;
    completePowerDesign(f.state());
    f.start();
    SorvexDesignViewController* ov = overview(f);
    QCOMPARE(layoutProblems(ov, Layout::Complete), QString());

    QVERIFY(tapRow(f, 0));
    QVERIFY(f.designTopAs<SorvexSolvingForViewController>()->segment->userSelect(1));
    QVERIFY(back(f));
    QCOMPARE(f.state().mode, 2);
    const Rows rows = shownRows(f);
    QCOMPARE(rows.titles, sampleSizeTitles);
    QCOMPARE(rows.details[1], QString());
    QCOMPARE(rows.icons[1], I);
    QCOMPARE(ov->progressIndicator->text(), QString("100%  Complete"));
    QCOMPARE(layoutProblems(ov, Layout::Complete), QString());

    // Opening the nominal power step keeps the progress as it is.
    const float before = f.state().progressValue;
    QVERIFY(tapRow(f, 1));
    QCOMPARE(f.designTop()->storyboardIdentifier(), QString("powerViewController"));
    QCOMPARE(f.state().progressValue, before);
}

void DesignOverviewTest::resetDecision_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<int>("showings"); // display refreshes the decision runs
    QTest::newRow("OK resets") << 1 << true << 1;
    QTest::newRow("Cancel redisplays") << 0 << false << 1;
    QTest::newRow("another index does nothing") << 2 << false << 0;
}

void DesignOverviewTest::resetDecision() {
    QFETCH(int, button);
    QFETCH(bool, reset);
    QFETCH(int, showings);
    AppFixture f;
    SorvexAppDelegate& s = f.state();
    completePowerDesign(s);
    s.mode = 2;
    s.solvingFor = "Sample Size";
    s.solvingForPower = "Complete";
    s.powerButtonsStatus = {"Selected", "NotSelected", "NotSelected", "NotSelected"};
    s.powerResults = {"0.80", "", "", ""};
    s.component1 = 4;
    s.numberOfGroupsSelected = 1;
    s.nominalPowers = {"0.81", "N/A", "N/A", "N/A"};
    f.start();
    SorvexDesignViewController* ov = overview(f);
    const Rows before = shownRows(f);

    QVERIFY(ov->reset2Button->tap());
    const auto alerts = tk::AlertView::visibleAlerts();
    QCOMPARE(alerts.size(), 1);
    tk::AlertView* alert = alerts[0];
    QCOMPARE(alert->title(), QString("RESET"));
    QCOMPARE(alert->message(), QString("Sure you want to Reset the design?"));
    QCOMPARE(alert->buttonTitles(), (QStringList{"Cancel", "OK"}));
    QCOMPARE(alert->cancelButtonIndex(), 0);
    QCOMPARE(alert->delegate(), static_cast<tk::AlertViewDelegate*>(ov));

    const int appearsBefore = int(f.log().lines().count("Inside view will appear"));
    if (button < alert->numberOfButtons())
        QVERIFY(alert->userTap(button));
    else
        ov->alertViewClickedButtonAtIndex(alert, button); // an index no button of this alert has
    AppFixture::processEvents();
    QCOMPARE(int(f.log().lines().count("Inside view will appear")) - appearsBefore, showings);
    QCOMPARE(f.log().contains("RESET Pressed"), reset);

    if (reset) {
        QCOMPARE(s.mode, 0);
        QCOMPARE(s.progressValue, 0.0f);
        QCOMPARE(s.component1, 0);
        QCOMPARE(s.numberOfGroupsSelected, 0);
        QCOMPARE(s.powerButtonsStatus[0], QString("NotSelected"));
        QCOMPARE(s.nominalPowers[0], QString("0.81")); // results of a calculation stay
        const Rows rows = shownRows(f);
        QCOMPARE(rows.titles, powerTitles);
        QCOMPARE(rows.details, (QStringList{"", "", "", "", "", ""}));
        QCOMPARE(rows.icons, (QStringList{I, I, I, I, I, I}));
        QCOMPARE(ov->progressIndicator->text(), QString("0%  Complete"));
        QCOMPARE(layoutProblems(ov, Layout::Incomplete), QString());
    } else {
        QCOMPARE(s.mode, 2);
        QCOMPARE(s.solvingForPower, QString("Complete"));
        QVERIFY(s.progressValue > 1.0f);
        const Rows rows = shownRows(f);
        QCOMPARE(rows.titles, before.titles);
        QCOMPARE(rows.details, before.details);
        QCOMPARE(layoutProblems(ov, Layout::Complete), QString());
    }
}

void DesignOverviewTest::calculateLocksTheScreen() {
    AppFixture f;
    completePowerDesign(f.state());
    f.start();
    SorvexDesignViewController* ov = overview(f);
    QVERIFY(ov->calculateButton->tap());
    // Locked before the tap returns: no second calculation, no reset, no step opens.
    QVERIFY(!ov->calculateButton->isInteractive());
    QVERIFY(!ov->reset2Button->isInteractive());
    QVERIFY(!ov->view()->isUserInteractionEnabled());
    QVERIFY(!ov->calculateButton->tap());
    QVERIFY(!ov->reset2Button->tap());
    QVERIFY(!ov->designTable->userSelectRow(0, 1));
    // Shown again while the calculation runs (a tab switch), it stays locked, and the calculate
    // action, however it is reached, starts no second calculation. (No event is processed here: the
    // service's answer, a refusal of this design without means, would end the calculation.)
    const qsizetype appearsBefore = f.log().lines().count("Inside view will appear");
    f.tabs()->userSelect(2);
    f.tabs()->userSelect(1);
    QCOMPARE(f.log().lines().count("Inside view will appear"), appearsBefore + 1);
    QVERIFY(!ov->calculateButton->isInteractive());
    QVERIFY(!ov->reset2Button->isInteractive());
    QVERIFY(!ov->view()->isUserInteractionEnabled());
    ov->calculatePressed(nullptr);
    QCOMPARE(int(f.log().lines().count("POWER IT IS")), 1);
}

void DesignOverviewTest::resultsOpenASecondAfterTheProgressAlert() {
    AppFixture f;
    completePowerDesign(f.state());
    f.start();
    SorvexDesignViewController* ov = overview(f);
    // What a successful exchange leaves: the screen locked under the progress alert.
    ov->calculateButton->setUserInteractionEnabled(false);
    ov->reset2Button->setUserInteractionEnabled(false);
    ov->view()->setUserInteractionEnabled(false);
    ov->baseAlert = new tk::AlertView("Please wait,\ncalculating power....", "", ov, QString());
    ov->baseAlert->show();
    QPointer<tk::AlertView> progressAlert = ov->baseAlert;
    const int appearsBefore = int(f.log().lines().count("Inside view will appear"));

    ov->showProgressDismiss();
    AppFixture::processEvents();
    QVERIFY(!progressAlert);
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
    QVERIFY(!ov->calculateButton->isHighlighted());
    // Dismissing the progress alert is no decision of the reset alert.
    QVERIFY(!f.log().contains("RESET Pressed"));
    QCOMPARE(int(f.log().lines().count("Inside view will appear")), appearsBefore);

    f.clock().advance(999);
    QCOMPARE(f.designTop(), ov);
    f.clock().advance(1);
    AppFixture::processEvents();
    QVERIFY(f.designTop() != ov);
    QCOMPARE(f.designTop()->storyboardIdentifier(), QString("powerResultControllerView"));
    QCOMPARE(f.clock().pendingCount(), 0);

    // Back on the overview the lock is over.
    QVERIFY(back(f));
    QVERIFY(ov->view()->isUserInteractionEnabled());
    QCOMPARE(layoutProblems(ov, Layout::Complete), QString());
}

void DesignOverviewTest::realScreenIncompleteAndComplete() {
    AppFixture f(AppFixture::Drawing::Quick);
    // Incomplete, with the longest detail texts on the longest titles.
    f.state().smallestGroupSizeStatus = "Incomplete";
    f.state().meansAndVariance = "Incomplete";
    f.start();
    UiDriver& ui = f.ui();
    const QStringList cells = {"designTableCell0_0", "designTableCell0_1", "designTableCell0_2",
                               "designTableCell0_3", "designTableCell0_4", "designTableCell0_5"};
    QStringList texts;
    for (const QString& c : cells)
        texts << c + "Title" << c + "Detail";

    ui.screenshot("overview-incomplete");
    QCOMPARE(ui.text("progressIndicator"), QString("0%  Complete"));
    QVERIFY(ui.isShown("resetButton"));
    QVERIFY(!ui.isShown("calculateButton"));
    QVERIFY(!ui.isShown("reset2Button"));
    QCOMPARE(
        screenlayout::problems(ui, cells + QStringList{"progressView", "progressIndicator", "resetButton"}),
        QString());
    QCOMPARE(screenlayout::truncatedTexts(ui, texts), QString());

    // A full design, with the longest values, shown again through the tab bar.
    completePowerDesign(f.state());
    f.state().relativeGroupSize = "Unequal";
    f.state().smallestGroupSizeStatus = "Complete";
    QVERIFY(ui.click("tabBarButton0"));
    QVERIFY(ui.click("tabBarButton1"));
    ui.screenshot("overview-complete");
    QCOMPARE(ui.text("progressIndicator"), QString("100%  Complete"));
    QCOMPARE(ui.text("designTableCell0_4Detail"), QString("Complete"));
    QVERIFY(!ui.isShown("resetButton"));
    QCOMPARE(screenlayout::problems(ui, cells + QStringList{"progressView", "progressIndicator",
                                                            "calculateButton", "reset2Button"}),
             QString());
    QCOMPARE(screenlayout::truncatedTexts(ui, texts), QString());

    // Reset through the window: the alert's OK empties the rows.
    QVERIFY(ui.click("reset2Button"));
    QVERIFY(ui.isShown("alert"));
    QCOMPARE(ui.text("alertTitle"), QString("RESET"));
    ui.screenshot("overview-reset-alert");
    QVERIFY(ui.click("alertButton1"));
    QCOMPARE(ui.text("progressIndicator"), QString("0%  Complete"));
    QCOMPARE(ui.text("designTableCell0_0Detail"), QString());
    QVERIFY(ui.isShown("resetButton"));

    // The refusal alert through the window.
    QVERIFY(ui.click("designTableCell0_3"));
    QCOMPARE(ui.text("alertMessage"), QString("Please Select Number of Groups First"));
    QVERIFY(ui.click("alertButton0"));
    QVERIFY(!ui.isShown("alert"));
    QCOMPARE(f.designTop(), overview(f));
}

QTEST_MAIN(DesignOverviewTest)
#include "tst_design_overview.moc"
