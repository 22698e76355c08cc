// SPDX-License-Identifier: GPL-3.0-or-later
// The design overview: rows, icons and progress per mode, opening each step, the shares of the
// steps counted on opening, the complete and incomplete layouts, the reset alert, the calculate
// lock and the way to the results screen on the clock; and the real screen at 390 x 844.
#include "AppFixture.h"
#include "DesignFixtures.h"
#include "OverviewSteps.h"
#include "ScreenLayout.h"
#include "UiDriver.h"

#include "design/SorvexDesignViewController.h"
#include "design/SorvexMeansAndVarianceViewController.h"
#include "design/SorvexSolvingForViewController.h"

#include "toolkit/AlertView.h"

#include <QSignalSpy>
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

const QString C = QStringLiteral("complete_icon.png");
const QString I = QStringLiteral("incomplete_icon.png");
// The six steps, then the optional Covariate row, which reads "None" with a tick until used and does not
// count in the percentage.
const QStringList powerTitles = {
    "Solving For",         "Type I Error",        "Number of Groups", "Relative Group Size",
    "Smallest Group Size", "Means and Variances", "Covariate"};
const QStringList sampleSizeTitles = {
    "Solving For",         "Power",    "Type I Error", "Number of Groups", "Relative Group Size",
    "Means and Variances", "Covariate"};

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
        expect(!ov->resetBesideCalculateButton->isHidden() &&
                   ov->resetBesideCalculateButton->isInteractive() &&
                   ov->resetBesideCalculateButton->isHighlighted(),
               "second reset shown, usable, highlighted");
        expect(ov->resetButton->isHidden(), "first reset hidden");
    } else {
        expect(ov->calculateButton->isHidden() && !ov->calculateButton->isUserInteractionEnabled() &&
                   !ov->calculateButton->isHighlighted(),
               "calculate hidden, off, not highlighted");
        expect(ov->resetBesideCalculateButton->isHidden(), "second reset hidden");
        expect(!ov->resetButton->isHidden() && ov->resetButton->isInteractive() &&
                   ov->resetButton->isHighlighted(),
               "first reset shown, usable, highlighted");
    }
    return out.join(", ");
}

// A partial design: the plan as a user leaves it, step by step.
using PlanSetup = void (*)(StudyPlan&);

void powerDesign(StudyPlan& s) {
    completePowerDesign(s);
}
void sampleSizeDesign(StudyPlan& s) {
    completePowerDesign(s);
    s.smallestGroupSizes[0] = WrittenNumber();
    s.solvingFor = SolvingFor::SampleSize;
    s.targets[2] = true;
    s.targetsEntered = true;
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
    void calculateOnlyWhenEveryListedStepIsDone_data();
    void calculateOnlyWhenEveryListedStepIsDone();
    void meanDeletedAfterCompletion();
    void switchToPowerWithNoSizeTyped();
    void resetDecision_data();
    void resetDecision();
    void calculateLocksTheScreen();
    void resultsOpenASecondAfterTheProgressAlert();
    void realScreenIncompleteAndComplete();
};

void DesignOverviewTest::firstShowing_data() {
    QTest::addColumn<int>("design");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("details");
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QString>("progress");

    QTest::newRow("launch: nothing chosen") << 0 << powerTitles << QStringList{"", "", "", "", "", "", "None"}
                                            << QStringList{I, I, I, I, I, I, C} << "0%  Complete";
    QTest::newRow("power: values and statuses")
        << 1 << powerTitles << QStringList{"Power", "0.05", "3", "Unequal", "Incomplete", "Complete", "None"}
        << QStringList{C, C, C, C, I, C, C} << "85%  Complete";
    QTest::newRow("sample size: power step second, no smallest group size")
        << 2 << sampleSizeTitles
        << QStringList{"Sample Size", "Complete", "0.01", "", "", "Incomplete", "None"}
        << QStringList{C, C, C, I, I, I, C} << "51%  Complete";
    QTest::newRow("sample size: power step incomplete")
        << 3 << sampleSizeTitles << QStringList{"Sample Size", "Incomplete", "", "10", "Equal", "", "None"}
        << QStringList{C, I, I, C, C, I, C} << "51%  Complete";
}

void DesignOverviewTest::firstShowing() {
    QFETCH(int, design);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, details);
    QFETCH(QStringList, icons);
    QFETCH(QString, progress);

    AppFixture f;
    SorvexAppDelegate& s = f.state();
    if (design == 1) {
        s.solvingFor = SolvingFor::Power;
        s.alpha = WrittenNumber::fromText("0.05");
        s.groupCount = 3;
        s.relativeSizes[2] = 2;
        s.relativeSizesEntered = true;
        s.smallestGroupSizesEntered = true;
        for (int i = 0; i < 3; ++i)
            s.means[size_t(i)] = WrittenNumber::fromText("1");
        s.variance = WrittenNumber::fromText("1");
        s.meansEntered = true;
    } else if (design == 2) {
        s.solvingFor = SolvingFor::SampleSize;
        s.alpha = WrittenNumber::fromText("0.01");
        s.smallestGroupSizes[0] = WrittenNumber::fromText("5"); // not listed solving for sample size
        s.targets[0] = true;
        s.targetsEntered = true;
        s.meansEntered = true;
    } else if (design == 3) {
        s.solvingFor = SolvingFor::SampleSize;
        s.groupCount = 10;
        s.relativeSizesEntered = true;
        s.targetsEntered = true;
    }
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
    for (int r = 0; r < 6; ++r) {
        tk::TableViewCell* cell = ov->designTable->cellForRowAtIndexPath({0, r});
        QCOMPARE(cell->reuseIdentifier(), QString("MyCell"));
        QCOMPARE(cell->style(), tk::TableViewCellStyle::Value1);
        QCOMPARE(cell->accessoryType(), tk::TableViewCellAccessory::DisclosureIndicator);
    }
    QCOMPARE(ov->progressIndicator->text(), progress);
    QCOMPARE(ov->progressView->progress(), float(progress.section('%', 0, 0).toInt()) / 100.0f);
    QCOMPARE(layoutProblems(ov, Layout::Incomplete), QString());

    // Every showing rebuilds the same rows from the plan, with one reload; the cells are reused.
    QSignalSpy reloads(ov->designTable, &tk::TableView::reloaded);
    QPointer<tk::TableViewCell> first = ov->designTable->cellForRowAtIndexPath({0, 0});
    redisplay(f);
    QCOMPARE(shownRows(f).details, details);
    QCOMPARE(shownRows(f).icons, icons);
    QVERIFY(first);
    QCOMPARE(reloads.count(), 1);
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
    s.solvingFor = mode == 1 ? SolvingFor::Power : mode == 2 ? SolvingFor::SampleSize : SolvingFor::None;
    s.groupCount = groups.toInt();
    f.start();
    SorvexDesignViewController* ov = overview(f);
    if (row == (mode == 2 ? 3 : 2)) s.groupCount = 0; // the opened step's own value is still empty
    const int doneBefore = int(s.solvingFor != SolvingFor::None) + int(s.groupCount > 0);
    const QString before = QStringLiteral("%1%  Complete").arg(17 * doneBefore);
    redisplay(f);
    QCOMPARE(ov->progressIndicator->text(), before);

    QVERIFY(tapRow(f, row));
    if (screen.isEmpty()) {
        const auto alerts = tk::AlertView::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0]->title(), QString("Error"));
        QCOMPARE(alerts[0]->message(), QString("Please Select Number of Groups First"));
        QCOMPARE(alerts[0]->buttonTitles(), QStringList{"OK"});
        QVERIFY(!alerts[0]->delegate());
        QCOMPARE(f.designTop(), ov);
        QCOMPARE(ov->progressIndicator->text(), before);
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
    const int done = doneBefore + int(share);
    const QString opened = QStringLiteral("%1%  Complete").arg(17 * done);
    QCOMPARE(ov->progressIndicator->text(), opened);
    QCOMPARE(ov->progressView->progress(), float(17 * done) / 100.0f);
    if (share) QCOMPARE(ov->designTable->cellForRowAtIndexPath({0, row})->imageView()->imageName(), C);

    // A step counted on opening is counted once.
    QVERIFY(back(f));
    QCOMPARE(f.designTop(), ov);
    if (share) {
        QCOMPARE(ov->progressIndicator->text(), opened);
        QVERIFY(tapRow(f, row));
        QVERIFY(back(f));
        QCOMPARE(ov->progressIndicator->text(), opened);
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
    QCOMPARE(shownRows(f).icons, (QStringList{C, I, C, C, I, I, C}));

    // The smallest group size and means and variances screens earn theirs (85 %)...
    s.smallestGroupSizes[1] = WrittenNumber::fromText("12");
    for (int i = 0; i < s.groupCount; ++i)
        s.means[size_t(i)] = WrittenNumber::fromText("3");
    s.variance = WrittenNumber::fromText("2");
    redisplay(f);
    QCOMPARE(ov->progressIndicator->text(), QString("85%  Complete"));
    QCOMPARE(layoutProblems(ov, Layout::Incomplete), QString());

    // ...and the sixth, opened from the overview, makes 100 % and offers calculate at once.
    QVERIFY(tapRow(f, 1));
    QCOMPARE(ov->progressIndicator->text(), QString("100%  Complete"));
    QCOMPARE(ov->progressView->progress(), 1.0f);
    QCOMPARE(layoutProblems(ov, Layout::Complete), QString());
    QVERIFY(back(f));
    QCOMPARE(layoutProblems(ov, Layout::Complete), QString());
    QCOMPARE(shownRows(f).icons, (QStringList{C, C, C, C, C, C, C}));
}

// Calculate appears exactly when every listed step is done, and the percentage counts the steps done:
// each step of each kind of design missing in turn, a mean deleted after completion (through the
// screen), and a switch from sample size to power with no size typed.
void DesignOverviewTest::calculateOnlyWhenEveryListedStepIsDone_data() {
    QTest::addColumn<bool>("sampleSize");
    QTest::addColumn<int>("missing"); // the listed row left undone, -1 for none
    QTest::addColumn<QString>("label");
    for (bool sampleSize : {false, true}) {
        const QString kind = sampleSize ? "sample size" : "power";
        QTest::newRow(qPrintable(kind + ": complete")) << sampleSize << -1 << "100%  Complete";
        // Without a number of groups the means are not done either.
        const int groupsRow = sampleSize ? 3 : 2;
        for (int row = 1; row < 6; ++row)
            QTest::newRow(qPrintable(kind + QStringLiteral(": row %1 missing").arg(row)))
                << sampleSize << row << (row == groupsRow ? "68%  Complete" : "85%  Complete");
    }
}

void DesignOverviewTest::calculateOnlyWhenEveryListedStepIsDone() {
    QFETCH(bool, sampleSize);
    QFETCH(int, missing);
    QFETCH(QString, label);
    AppFixture f;
    SorvexAppDelegate& s = f.state();
    sampleSize ? sampleSizeDesign(s) : powerDesign(s);
    const QString title = missing < 0 ? QString() : (sampleSize ? sampleSizeTitles : powerTitles)[missing];
    if (title == "Type I Error") s.alpha = WrittenNumber();
    if (title == "Number of Groups") s.groupCount = 0;
    if (title == "Relative Group Size") s.relativeSizesEntered = false;
    if (title == "Smallest Group Size") s.smallestGroupSizes[0] = WrittenNumber();
    if (title == "Power") s.targets[2] = false;
    if (title == "Means and Variances") s.means[1] = WrittenNumber();
    f.start();
    SorvexDesignViewController* ov = overview(f);
    QCOMPARE(ov->progressIndicator->text(), label);
    QCOMPARE(layoutProblems(ov, missing < 0 ? Layout::Complete : Layout::Incomplete), QString());
    if (missing >= 0) QCOMPARE(shownRows(f).icons[missing], I);
}

void DesignOverviewTest::meanDeletedAfterCompletion() {
    AppFixture f;
    completePowerDesign(f.state());
    f.start();
    SorvexDesignViewController* ov = overview(f);
    QCOMPARE(layoutProblems(ov, Layout::Complete), QString());
    auto* means = overviewsteps::open<SorvexMeansAndVarianceViewController>(f, 5);
    QVERIFY(means);
    QVERIFY(overviewsteps::retype(means->meansArray[1], QString()));
    QVERIFY(back(f));
    QCOMPARE(overviewsteps::rowDetail(f, 5), QString("Incomplete"));
    QCOMPARE(ov->progressIndicator->text(), QString("85%  Complete"));
    QCOMPARE(layoutProblems(ov, Layout::Incomplete), QString());
}

// A complete sample size design switched to power with no smallest group size typed: the power
// design's smallest group size step is not done, so calculate goes.
void DesignOverviewTest::switchToPowerWithNoSizeTyped() {
    AppFixture f;
    sampleSizeDesign(f.state());
    f.start();
    SorvexDesignViewController* ov = overview(f);
    QCOMPARE(layoutProblems(ov, Layout::Complete), QString());
    QVERIFY(tapRow(f, 0));
    QVERIFY(f.designTopAs<SorvexSolvingForViewController>()->segment->userSelect(0));
    QVERIFY(back(f));
    QCOMPARE(f.state().solvingFor, SolvingFor::Power);
    const Rows rows = shownRows(f);
    QCOMPARE(rows.titles, powerTitles);
    QCOMPARE(rows.details[4], QString("Incomplete"));
    QCOMPARE(rows.icons[4], I);
    QCOMPARE(ov->progressIndicator->text(), QString("85%  Complete"));
    QCOMPARE(layoutProblems(ov, Layout::Incomplete), QString());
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
    sampleSizeDesign(s);
    ResultRecord record;
    record.total = WrittenNumber::fromText("40");
    record.actualPower = WrittenNumber::fromText("0.81");
    s.results[0] = record;
    s.lastDocument = QJsonObject{{"solutionTypeEnum", "SAMPLE_SIZE"}};
    f.start();
    SorvexDesignViewController* ov = overview(f);
    const Rows before = shownRows(f);
    const StudyPlan planBefore = s;

    QVERIFY(ov->resetBesideCalculateButton->tap());
    const auto alerts = tk::AlertView::visibleAlerts();
    QCOMPARE(alerts.size(), 1);
    tk::AlertView* alert = alerts[0];
    QCOMPARE(alert->title(), QString("RESET"));
    QCOMPARE(alert->message(), QString("Sure you want to Reset the design?"));
    QCOMPARE(alert->buttonTitles(), (QStringList{"Cancel", "OK"}));
    QCOMPARE(alert->cancelButtonIndex(), 0);
    QCOMPARE(alert->delegate(), static_cast<tk::AlertViewDelegate*>(ov));

    QSignalSpy reloads(ov->designTable, &tk::TableView::reloaded);
    if (button < alert->numberOfButtons())
        QVERIFY(alert->userTap(button));
    else
        ov->alertViewClickedButtonAtIndex(alert, button); // an index no button of this alert has
    AppFixture::processEvents();
    QCOMPARE(int(reloads.count()), showings);

    if (reset) {
        QCOMPARE(s.solvingFor, SolvingFor::None);
        QVERIFY(!s.targets[2]);
        QVERIFY(!s.results[0]);
        QVERIFY(s.lastDocument); // the document of the last calculation stays for the export
        const Rows rows = shownRows(f);
        QCOMPARE(rows.titles, powerTitles);
        QCOMPARE(rows.details, (QStringList{"", "", "", "", "", "", "None"}));
        QCOMPARE(rows.icons, (QStringList{I, I, I, I, I, I, C}));
        QCOMPARE(ov->progressIndicator->text(), QString("0%  Complete"));
        QCOMPARE(ov->progressView->progress(), 0.0f);
        QCOMPARE(layoutProblems(ov, Layout::Incomplete), QString());
    } else {
        QVERIFY(static_cast<const StudyPlan&>(s) == planBefore);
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
    QVERIFY(f.state().lastDocument);
    QVERIFY(!ov->calculateButton->isInteractive());
    QVERIFY(!ov->resetBesideCalculateButton->isInteractive());
    QVERIFY(!ov->view()->isUserInteractionEnabled());
    QVERIFY(!ov->calculateButton->tap());
    QVERIFY(!ov->resetBesideCalculateButton->tap());
    QVERIFY(!ov->designTable->userSelectRow(0, 1));
    // Shown again while the calculation runs (a tab switch), it stays locked, and the calculate
    // action, however it is reached, starts no second calculation: it builds no second document.
    // (No event is processed here: the service's answer would end the calculation.)
    QSignalSpy reloads(ov->designTable, &tk::TableView::reloaded);
    f.tabs()->userSelect(2);
    f.tabs()->userSelect(1);
    QCOMPARE(reloads.count(), 1);
    QVERIFY(!ov->calculateButton->isInteractive());
    QVERIFY(!ov->resetBesideCalculateButton->isInteractive());
    QVERIFY(!ov->view()->isUserInteractionEnabled());
    f.state().lastDocument.reset();
    ov->calculatePressed(nullptr);
    QVERIFY(!f.state().lastDocument);
    QVERIFY(ov->awaitingAnswer);
}

void DesignOverviewTest::resultsOpenASecondAfterTheProgressAlert() {
    AppFixture f;
    completePowerDesign(f.state());
    f.start();
    SorvexDesignViewController* ov = overview(f);
    // What a successful exchange leaves: the screen locked under the progress alert.
    ov->calculateButton->setUserInteractionEnabled(false);
    ov->resetBesideCalculateButton->setUserInteractionEnabled(false);
    ov->view()->setUserInteractionEnabled(false);
    ov->baseAlert = new tk::AlertView("Please wait,\ncalculating power....", "", ov, QString());
    ov->baseAlert->show();
    QPointer<tk::AlertView> progressAlert = ov->baseAlert;
    QSignalSpy reloads(ov->designTable, &tk::TableView::reloaded);

    ov->showProgressDismiss();
    AppFixture::processEvents();
    QVERIFY(!progressAlert);
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
    QVERIFY(!ov->calculateButton->isHighlighted());
    // Dismissing the progress alert is no decision of the reset alert.
    QCOMPARE(f.state().solvingFor, SolvingFor::Power);
    QCOMPARE(reloads.count(), 0);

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
    f.state().smallestGroupSizesEntered = true;
    f.state().meansEntered = true;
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
    QVERIFY(!ui.isShown("resetBesideCalculateButton"));
    QCOMPARE(
        screenlayout::problems(ui, cells + QStringList{"progressView", "progressIndicator", "resetButton"}),
        QString());
    QCOMPARE(screenlayout::truncatedTexts(ui, texts), QString());

    // A full design, with the longest values, shown again through the tab bar.
    completePowerDesign(f.state());
    f.state().relativeSizes[1] = 2;
    QVERIFY(ui.click("tabBarButton0"));
    QVERIFY(ui.click("tabBarButton1"));
    ui.screenshot("overview-complete");
    QCOMPARE(ui.text("progressIndicator"), QString("100%  Complete"));
    QCOMPARE(ui.text("designTableCell0_4Detail"), QString("Complete"));
    QVERIFY(!ui.isShown("resetButton"));
    QCOMPARE(screenlayout::problems(ui, cells + QStringList{"progressView", "progressIndicator",
                                                            "calculateButton", "resetBesideCalculateButton"}),
             QString());
    QCOMPARE(screenlayout::truncatedTexts(ui, texts), QString());

    // Reset through the window: the alert's OK empties the rows.
    QVERIFY(ui.click("resetBesideCalculateButton"));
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
