#include "SorvexDesignViewController.h"

#include "DesignRows.h"

#include "state/DesignState.h"
#include "state/Progress.h"

#include "toolkit/Clock.h"
#include "toolkit/ImageView.h"
#include "toolkit/Log.h"
#include "toolkit/NavigationController.h"
#include "toolkit/Storyboard.h"

namespace {

tk::ViewController* instantiate(const QString& identifier) {
    return tk::Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
        .instantiateViewControllerWithIdentifier(identifier);
}

} // namespace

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

    reset2Button = new tk::Button(root);
    reset2Button->setObjectName(QStringLiteral("reset2Button"));
    reset2Button->setTitleForState(QStringLiteral("Reset"));
    reset2Button->setTitleFont(19, true);
    reset2Button->setAccessibilityLabel(QStringLiteral("Reset the design"));
    reset2Button->setHighlighted(true);

    resetButton = new tk::Button(root);
    resetButton->setObjectName(QStringLiteral("resetButton"));
    resetButton->setTitleForState(QStringLiteral("Reset"));
    resetButton->setTitleFont(19, true);
    resetButton->setAccessibilityLabel(QStringLiteral("Reset the design"));
    resetButton->setHighlighted(true);

    for (tk::View* v : {static_cast<tk::View*>(designTable), static_cast<tk::View*>(progressView),
                        static_cast<tk::View*>(progressIndicator), static_cast<tk::View*>(calculateButton),
                        static_cast<tk::View*>(reset2Button), static_cast<tk::View*>(resetButton)})
        root->addSubview(v);

    calculateButton->addTarget(this, tk::ControlEvent::TouchUpInside,
                               [this](tk::Control* s) { calculatePressed(s); });
    reset2Button->addTarget(this, tk::ControlEvent::TouchUpInside, [this](tk::Control*) { resetPressed(); });
    resetButton->addTarget(this, tk::ControlEvent::TouchUpInside, [this](tk::Control*) { resetPressed(); });
}

void SorvexDesignViewController::viewDidLoad() {
    tk::NSLog(QStringLiteral("Inside view did load"));
    appDelegate = DesignState::shared();
    setTitle(QStringLiteral("Design"));
    view()->setUserInteractionEnabled(true);
    tk::ViewController::viewDidLoad();
    if (appDelegate->mode == DesignState::modeNotChosen)
        tk::NSLog(QStringLiteral("Inside mode =0"));
    else if (appDelegate->mode == DesignState::modePower)
        tk::NSLog(QStringLiteral("Inside mode =1"));
    else if (appDelegate->mode == DesignState::modeSampleSize)
        tk::NSLog(QStringLiteral("Inside mode = 2"));
    buildRows();
    progressView->setProgress(appDelegate->progressValue);
    applyFirstLoadLayout();
}

void SorvexDesignViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(DesignState::productIcon));
    tk::NSLog(QStringLiteral("Inside view will appear"));
    // Also ends the lock a successful calculation leaves on the screen, once its results screen has
    // been pushed; while a calculation runs the screen stays locked.
    view()->setUserInteractionEnabled(!calculationRunning);

    buildRows();
    showProgress(appDelegate->progressValue);

    if (designTable) {
        view()->bringSubviewToFront(designTable);
        designTable->reloadData();
        tk::NSLog(QString::asprintf("%i", designTable->numberOfSections()));
        tk::NSLog(QString::asprintf("%i", designTable->numberOfRowsInSection(0)));
        tk::NSLog(QStringLiteral("table reloaded"));
        designTable->setNeedsDisplay();
    }

    progressView->setProgress(appDelegate->progressValue);
    if (progress::isComplete(progressView->progress()))
        applyCompleteLayout();
    else
        applyIncompleteLayout();
    if (calculationRunning) lockForCalculation();
}

int SorvexDesignViewController::numberOfSectionsInTableView(tk::TableView*) {
    tk::NSLog(QStringLiteral("inside the sections method"));
    return 1;
}

int SorvexDesignViewController::tableViewNumberOfRowsInSection(tk::TableView*, int) {
    tk::NSLog(QStringLiteral("inside the rows method"));
    return int(items.size());
}

tk::TableViewCell* SorvexDesignViewController::tableViewCellForRowAtIndexPath(tk::TableView* tableView,
                                                                              tk::IndexPath indexPath) {
    tk::NSLog(QStringLiteral("inside the cell setter method"));
    tk::TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(cellIdentifier);
    if (!cell) cell = new tk::TableViewCell(tk::TableViewCellStyle::Value1, cellIdentifier, tableView);
    const QString detail = data.value(indexPath.row);
    cell->textLabel()->setText(items.value(indexPath.row));
    cell->detailTextLabel()->setText(detail);
    cell->setAccessoryType(tk::TableViewCellAccessory::DisclosureIndicator);
    cell->imageView()->setImageName(designrows::iconForDetail(detail));
    return cell;
}

void SorvexDesignViewController::tableViewDidSelectRowAtIndexPath(tk::TableView* tableView,
                                                                  tk::IndexPath indexPath) {
    using designrows::Step;
    const int mode = appDelegate->mode;
    Step step;
    if (indexPath.section != 0 || !designrows::stepAt(mode, indexPath.row, &step)) return;

    if (designrows::needsNumberOfGroups(step) && appDelegate->numberOfGroups.isEmpty()) {
        (new tk::AlertView(QStringLiteral("Error"), QStringLiteral("Please Select Number of Groups First"),
                           nullptr, QStringLiteral("OK")))
            ->show();
        return;
    }

    tk::ViewController* screen = instantiate(designrows::screenIdentifier(step));
    tk::NavigationController* navigation = navigationController();
    if (!screen || !navigation) {
        delete screen;
        return;
    }
    navigation->pushViewControllerAnimated(screen, true);

    // What the overview shows while the step slides in; the next display refresh replaces it.
    const QString value = designrows::value(step, *appDelegate);
    if (tk::TableViewCell* cell = tableView->cellForRowAtIndexPath(indexPath)) {
        cell->detailTextLabel()->setText(value);
        const bool complete = value == DesignState::complete;
        if (designrows::isOpeningCounted(step))
            cell->imageView()->setImageName(designrows::completeIcon);
        else if (step == Step::SmallestGroupSize && mode == DesignState::modePower && complete)
            cell->imageView()->setImageName(designrows::completeIcon);
        else if (step == Step::MeansAndVariances &&
                 (mode == DesignState::modePower || mode == DesignState::modeSampleSize) && complete)
            cell->imageView()->setImageName(designrows::completeIcon);
        else if (step == Step::Power && !value.isEmpty())
            cell->imageView()->setImageName(designrows::completeIcon);
    }

    if (designrows::isOpeningCounted(step)) {
        if (!value.isEmpty()) return;
        // First opening: the step's share, counted on the value the bar shows.
        showProgress(progress::limited(progress::addShare(progressView->progress())));
        appDelegate->progressValue = progressView->progress();
        if (progress::isComplete(progressView->progress())) applyCompleteLayout();
        return;
    }

    progressView->setProgress(appDelegate->progressValue);
    const bool keepLabel = step == Step::MeansAndVariances &&
                           ((mode == DesignState::modePower && value != DesignState::complete) ||
                            mode == DesignState::modeSampleSize);
    if (!keepLabel) showProgress(progressView->progress());
    if (progress::isComplete(progressView->progress())) applyCompleteLayout();
}

void SorvexDesignViewController::calculatePressed(QObject*) {
    // A tap that reaches the button while a calculation runs (by the keyboard or assistive
    // technology) starts no second one.
    if (calculationRunning) return;
    createJSON();
}

void SorvexDesignViewController::showProgressDismiss() {
    if (baseAlert) baseAlert->dismissWithClickedButtonIndexAnimated(0, false);
    baseAlert.clear();
    calculateButton->setHighlighted(false);
    tk::Timer::scheduledOneShot(1.0, this, [this] { openResultsController(); });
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
    // The progress alert has no buttons and is only dismissed from code; it decides nothing.
    if (alert && alert == baseAlert) return;
    if (buttonIndex == 1) {
        tk::NSLog(QStringLiteral("RESET Pressed"));
        progressView->setProgress(0);
        appDelegate->designReset();
        items = designrows::titles(0);
        data = designrows::details(0, *appDelegate);
        reset2Button->setHidden(true);
        calculateButton->setHidden(true);
        resetButton->setHidden(false);
        viewWillAppear(true);
    } else if (buttonIndex == 0) {
        viewWillAppear(true);
    }
}

void SorvexDesignViewController::buildRows() {
    items = designrows::titles(appDelegate->mode);
    data = designrows::details(appDelegate->mode, *appDelegate);
}

void SorvexDesignViewController::showProgress(float value) {
    progressView->setProgress(value);
    progressIndicator->setText(
        QString::asprintf("%i%%  Complete", progress::percent(progressView->progress())));
}

void SorvexDesignViewController::applyCompleteLayout() {
    calculateButton->setUserInteractionEnabled(true);
    calculateButton->setHighlighted(true);
    calculateButton->setHidden(false);
    reset2Button->setUserInteractionEnabled(true);
    reset2Button->setHighlighted(true);
    reset2Button->setHidden(false);
    resetButton->setHighlighted(true);
    resetButton->setHidden(true);
}

void SorvexDesignViewController::applyIncompleteLayout() {
    calculateButton->setUserInteractionEnabled(false);
    calculateButton->setHighlighted(false);
    calculateButton->setHidden(true);
    reset2Button->setHidden(true);
    resetButton->setHighlighted(true);
    resetButton->setHidden(false);
}

void SorvexDesignViewController::applyFirstLoadLayout() {
    if (progress::isComplete(progressView->progress())) {
        calculateButton->setUserInteractionEnabled(true);
        calculateButton->setHighlighted(true);
        calculateButton->setHidden(false);
        reset2Button->setUserInteractionEnabled(true);
        reset2Button->setHidden(false);
        resetButton->setHighlighted(true);
        resetButton->setHidden(true);
    } else {
        calculateButton->setUserInteractionEnabled(false);
        calculateButton->setHidden(true);
        reset2Button->setHidden(true);
        resetButton->setHighlighted(true);
        resetButton->setHidden(false);
        resetButton->setUserInteractionEnabled(true);
    }
}
