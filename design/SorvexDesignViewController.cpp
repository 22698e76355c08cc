// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexDesignViewController.h"

#include "DesignLog.h"

#include "state/StudyPlan.h"

#include "toolkit/Clock.h"
#include "toolkit/ImageView.h"
#include "toolkit/NavigationController.h"
#include "toolkit/Storyboard.h"

namespace {

std::function<void(SorvexDesignViewController&)>& openDesignAction() {
    static std::function<void(SorvexDesignViewController&)> action;
    return action;
}

std::function<void(const QString&)>& openDesignFileAction() {
    static std::function<void(const QString&)> action;
    return action;
}

tk::ViewController* instantiate(const QString& identifier) {
    return tk::Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
        .instantiateViewControllerWithIdentifier(identifier);
}

} // namespace

void SorvexDesignViewController::setOpenDesignAction(
    std::function<void(SorvexDesignViewController&)> action) {
    openDesignAction() = std::move(action);
}

void SorvexDesignViewController::setOpenDesignFileAction(std::function<void(const QString&)> action) {
    openDesignFileAction() = std::move(action);
}

void SorvexDesignViewController::chooseDesignFile(const QString& folder) {
    emit designFileWanted(QUrl::fromLocalFile(folder));
}

void SorvexDesignViewController::designFileChosen(const QUrl& file) {
    if (file.isLocalFile() && openDesignFileAction()) openDesignFileAction()(file.toLocalFile());
}

SorvexDesignViewController::~SorvexDesignViewController() {
    if (baseAlert) baseAlert->dismissWithClickedButtonIndexAnimated(0, false);
}

void SorvexDesignViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);

    designTable = new tk::TableView(tk::TableViewStyle::Grouped, root);
    designTable->setObjectName(QStringLiteral("designTable"));
    designTable->setDataSource(this);
    designTable->setDelegate(this);
    designTable->setAccessibilityLabel(QStringLiteral("Design steps"));

    progressView = new tk::ProgressView(root);
    progressView->setObjectName(QStringLiteral("progressView"));
    progressView->setAccessibilityLabel(QStringLiteral("Design progress"));

    progressIndicator = new tk::Label(root);
    progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    progressIndicator->setText(QStringLiteral("0%  Complete"));
    progressIndicator->setFont(17, true);
    progressIndicator->setTextAlignment(tk::TextAlignment::Center);

    calculateButton = new tk::Button(root);
    calculateButton->setObjectName(QStringLiteral("calculateButton"));
    calculateButton->setTitleForState(QStringLiteral("Calculate"));
    calculateButton->setTitleFont(19, true);

    resetBesideCalculateButton = new tk::Button(root);
    resetBesideCalculateButton->setObjectName(QStringLiteral("resetBesideCalculateButton"));
    resetBesideCalculateButton->setTitleForState(QStringLiteral("Reset"));
    resetBesideCalculateButton->setTitleFont(19, true);
    resetBesideCalculateButton->setAccessibilityLabel(QStringLiteral("Reset the design"));
    resetBesideCalculateButton->setHighlighted(true);

    resetButton = new tk::Button(root);
    resetButton->setObjectName(QStringLiteral("resetButton"));
    resetButton->setTitleForState(QStringLiteral("Reset"));
    resetButton->setTitleFont(19, true);
    resetButton->setAccessibilityLabel(QStringLiteral("Reset the design"));
    resetButton->setHighlighted(true);

    openDesignButton = new tk::Button(root);
    openDesignButton->setObjectName(QStringLiteral("openDesignButton"));
    openDesignButton->setTitleForState(QStringLiteral("Open Design…"));
    openDesignButton->setTitleFont(17, false);
    openDesignButton->setAccessibilityLabel(QStringLiteral("Open a saved design"));
    root->addSubview(openDesignButton);
    openDesignButton->addTarget(this, tk::ControlEvent::TouchUpInside, [this](tk::Control*) {
        if (!calculationRunning && openDesignAction()) openDesignAction()(*this);
    });

    for (tk::View* v :
         {static_cast<tk::View*>(designTable), static_cast<tk::View*>(progressView),
          static_cast<tk::View*>(progressIndicator), static_cast<tk::View*>(calculateButton),
          static_cast<tk::View*>(resetBesideCalculateButton), static_cast<tk::View*>(resetButton)})
        root->addSubview(v);

    calculateButton->addTarget(this, tk::ControlEvent::TouchUpInside,
                               [this](tk::Control* s) { calculatePressed(s); });
    resetBesideCalculateButton->addTarget(this, tk::ControlEvent::TouchUpInside,
                                          [this](tk::Control*) { resetPressed(); });
    resetButton->addTarget(this, tk::ControlEvent::TouchUpInside, [this](tk::Control*) { resetPressed(); });
}

void SorvexDesignViewController::viewDidLoad() {
    qCDebug(lcDesign, "Inside view did load");
    plan = StudyPlan::shared();
    setTitle(QStringLiteral("Design"));
    view()->setUserInteractionEnabled(true);
    tk::ViewController::viewDidLoad();
    if (plan->solvingFor == SolvingFor::None)
        qCDebug(lcDesign, "Inside mode =0");
    else if (plan->solvingFor == SolvingFor::Power)
        qCDebug(lcDesign, "Inside mode =1");
    else
        qCDebug(lcDesign, "Inside mode = 2");
    const designsteps::Progress progress = designsteps::progressOf(*plan);
    progressView->setProgress(progress.bar());
    applyLayout(progress.complete());
}

void SorvexDesignViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(plantext::productIcon));
    qCDebug(lcDesign, "Inside view will appear");
    // Also ends the lock a successful calculation leaves on the screen, once its results screen has
    // been pushed; while a calculation runs the screen stays locked.
    view()->setUserInteractionEnabled(!calculationRunning);

    const designsteps::Progress progress = designsteps::progressOf(*plan);
    showProgress(progress);
    if (designTable) {
        view()->bringSubviewToFront(designTable);
        designTable->reloadData();
        qCDebug(lcDesign, "%i", designTable->numberOfSections());
        qCDebug(lcDesign, "%i", designTable->numberOfRowsInSection(0));
        qCDebug(lcDesign, "table reloaded");
        designTable->setNeedsDisplay();
    }
    applyLayout(progress.complete());
    if (calculationRunning) lockForCalculation();
}

int SorvexDesignViewController::numberOfSectionsInTableView(tk::TableView*) {
    qCDebug(lcDesign, "inside the sections method");
    return 1;
}

int SorvexDesignViewController::tableViewNumberOfRowsInSection(tk::TableView*, int) {
    qCDebug(lcDesign, "inside the rows method");
    return int(designsteps::listedSteps(plan ? plan->solvingFor : SolvingFor::None).size());
}

tk::TableViewCell* SorvexDesignViewController::tableViewCellForRowAtIndexPath(tk::TableView* tableView,
                                                                              tk::IndexPath indexPath) {
    qCDebug(lcDesign, "inside the cell setter method");
    tk::TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(cellIdentifier);
    if (!cell) cell = new tk::TableViewCell(tk::TableViewCellStyle::Value1, cellIdentifier, tableView);
    const std::optional<designsteps::StepRow> step =
        plan ? designsteps::stepAt(plan->solvingFor, indexPath.row) : std::nullopt;
    cell->textLabel()->setText(step ? step->title : QString());
    cell->detailTextLabel()->setText(step ? step->value(*plan) : QString());
    cell->setAccessoryType(tk::TableViewCellAccessory::DisclosureIndicator);
    cell->imageView()->setImageName(step && step->done(*plan) ? designsteps::completeIcon
                                                              : designsteps::incompleteIcon);
    return cell;
}

void SorvexDesignViewController::tableViewDidSelectRowAtIndexPath(tk::TableView* tableView,
                                                                  tk::IndexPath indexPath) {
    const std::optional<designsteps::StepRow> step = designsteps::stepAt(plan->solvingFor, indexPath.row);
    if (indexPath.section != 0 || !step) return;

    if (step->needsGroupsFirst && plan->groupCount == 0) {
        (new tk::AlertView(QStringLiteral("Error"), QStringLiteral("Please Select Number of Groups First"),
                           nullptr, QStringLiteral("OK")))
            ->show();
        return;
    }

    tk::ViewController* screen = instantiate(step->screen);
    tk::NavigationController* navigation = navigationController();
    if (!screen || !navigation) {
        delete screen;
        return;
    }
    navigation->pushViewControllerAnimated(screen, true);

    // What the overview shows while the step slides in; the next display refresh replaces it.
    if (tk::TableViewCell* cell = tableView->cellForRowAtIndexPath(indexPath)) {
        cell->detailTextLabel()->setText(step->value(*plan));
        if (step->doneWhenOpened || step->done(*plan))
            cell->imageView()->setImageName(designsteps::completeIcon);
    }
    const designsteps::Progress progress = designsteps::progressOf(*plan, step->step);
    showProgress(progress);
    if (progress.complete()) applyLayout(true);
}

void SorvexDesignViewController::calculatePressed(QObject*) {
    // A tap that reaches the button while a calculation runs (by the keyboard or assistive
    // technology) starts no second one.
    if (calculationRunning) return;
    startCalculation();
}

void SorvexDesignViewController::showProgressDismiss() {
    if (baseAlert) baseAlert->dismissWithClickedButtonIndexAnimated(0, false);
    baseAlert.clear();
    calculateButton->setHighlighted(false);
    tk::Timer::scheduledOneShot(resultsOpenDelaySeconds, this, [this] { openResultsController(); });
}

void SorvexDesignViewController::openResultsController() {
    // The calculation ends here; the screen stays locked until it is shown again.
    calculationRunning = false;
    tk::ViewController* results = instantiate(QStringLiteral("powerResultControllerView"));
    tk::NavigationController* navigation = navigationController();
    if (!results || !navigation) {
        delete results;
        view()->setUserInteractionEnabled(true);
        return;
    }
    navigation->pushViewControllerAnimated(results, true);
}

void SorvexDesignViewController::resetPressed() {
    (new tk::AlertView(QStringLiteral("RESET"), QStringLiteral("Sure you want to Reset the design?"), this,
                       QStringLiteral("Cancel"), {QStringLiteral("OK")}))
        ->show();
}

void SorvexDesignViewController::alertViewClickedButtonAtIndex(tk::AlertView* alert, int buttonIndex) {
    // The progress alert's one button cancels the calculation.
    if (alert && alert == baseAlert) {
        cancelCalculation();
        return;
    }
    if (buttonIndex == 1) {
        qCDebug(lcDesign, "RESET Pressed");
        progressView->setProgress(0);
        plan->reset();
        applyLayout(false);
        viewWillAppear(true);
    } else if (buttonIndex == 0) {
        viewWillAppear(true);
    }
}

void SorvexDesignViewController::showProgress(const designsteps::Progress& progress) {
    progressView->setProgress(progress.bar());
    progressIndicator->setText(designsteps::progressText(progress));
}

void SorvexDesignViewController::applyLayout(bool complete) {
    calculateButton->setUserInteractionEnabled(complete);
    calculateButton->setHighlighted(complete);
    calculateButton->setHidden(!complete);
    if (complete) {
        resetBesideCalculateButton->setUserInteractionEnabled(true);
        resetBesideCalculateButton->setHighlighted(true);
    }
    resetBesideCalculateButton->setHidden(!complete);
    resetButton->setHighlighted(true);
    resetButton->setHidden(complete);
    resetButton->setUserInteractionEnabled(true);
}
