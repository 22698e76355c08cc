// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignSteps.h"

#include "state/StudyPlan.h"

#include "toolkit/AlertView.h"
#include "toolkit/Button.h"
#include "toolkit/Clock.h"
#include "toolkit/JSONRequestOperation.h"
#include "toolkit/Label.h"
#include "toolkit/ProgressView.h"
#include "toolkit/TableView.h"
#include "toolkit/ViewController.h"

#include <QPointer>
#include <QUrl>

#include <functional>

struct StudyPlan;

// The design overview, root of the design tab: the listed steps of the step table (DesignSteps.h) with
// their values or statuses and complete/incomplete icons, the progress bar and percentage, the reset
// buttons and, once every listed step is done, the calculate button. Opening a step pushes its screen.
class SorvexDesignViewController : public tk::ViewController,
                                   public tk::TableViewDataSource,
                                   public tk::TableViewDelegate,
                                   public tk::AlertViewDelegate {
    Q_OBJECT
    Q_PROPERTY(tk::TableView* designTable MEMBER designTable CONSTANT)
    Q_PROPERTY(tk::ProgressView* progressView MEMBER progressView CONSTANT)
    Q_PROPERTY(tk::Label* progressIndicator MEMBER progressIndicator CONSTANT)
    Q_PROPERTY(tk::Button* calculateButton MEMBER calculateButton CONSTANT)
    Q_PROPERTY(tk::Button* resetBesideCalculateButton MEMBER resetBesideCalculateButton CONSTANT)
    Q_PROPERTY(tk::Button* resetButton MEMBER resetButton CONSTANT)
    Q_PROPERTY(tk::Button* openDesignButton MEMBER openDesignButton CONSTANT)
public:
    using tk::ViewController::ViewController;
    // A progress alert still shown goes with the screen.
    ~SorvexDesignViewController() override;

    tk::Button* calculateButton = nullptr;
    // The progress alert a calculation shows from the tap until the results screen is about to open.
    QPointer<tk::AlertView> baseAlert;
    // The calculation's request while it runs, the pause after its answer, and the last calculation as
    // it was before the tap (what Cancel puts back).
    QPointer<tk::JSONRequestOperation> runningRequest;
    tk::Clock::Id resultsPauseCall = 0;
    struct LastCalculation {
        SolvingFor solvedFor = SolvingFor::None;
        std::array<std::optional<ResultRecord>, StudyPlan::slotCount> results;
        std::optional<QJsonObject> document;
    };
    std::optional<LastCalculation> beforeCalculation;
    StudyPlan* plan = nullptr;
    tk::ProgressView* progressView = nullptr;
    tk::Label* progressIndicator = nullptr;
    tk::TableView* designTable = nullptr;
    // Offered beside the calculate button when the design is complete.
    tk::Button* resetBesideCalculateButton = nullptr;
    // Offered while the design is incomplete.
    tk::Button* resetButton = nullptr;
    // "Open Design…": opens a saved study design document (what it offers is installed by the application).
    tk::Button* openDesignButton = nullptr;
    static void setOpenDesignAction(std::function<void(SorvexDesignViewController&)> action);
    // The file dialog of the screen, opened in `folder` for a study design document of any name; what it
    // chooses goes to the action installed by the application.
    void chooseDesignFile(const QString& folder);
    static void setOpenDesignFileAction(std::function<void(const QString&)> action);
    // The file the dialog chose.
    Q_INVOKABLE void designFileChosen(const QUrl& file);
signals:
    void designFileWanted(const QUrl& folder);
    // The user cancelled a calculation (calculationFinished(false) follows).
    void calculationCancelled();

public:
    // From the calculate tap until the results screen is pushed or the failure's alert is shown:
    // the screen stays locked, whatever appears or disappears, and calculate does nothing.
    bool calculationRunning = false;
    // From the document's sending until the service's answer or the failure has been handled.
    bool awaitingAnswer = false;
    // "Cancel" in the progress alert, or Escape on it: the request is aborted (or, once answered, its
    // answer put back), no alert follows, and the overview is as it was before the tap.
    void cancelCalculation();
    inline static const QString cancelCalculationTitle = QStringLiteral("Cancel");

    void loadView() override;
    void viewDidLoad() override;
    // The display refresh: icon, unlock, rows, progress, table reload, button layout.
    void viewWillAppear(bool animated) override;

    // Table data source and delegate.
    int numberOfSectionsInTableView(tk::TableView* tableView) override;
    int tableViewNumberOfRowsInSection(tk::TableView* tableView, int section) override;
    tk::TableViewCell* tableViewCellForRowAtIndexPath(tk::TableView* tableView,
                                                      tk::IndexPath indexPath) override;
    // Opens the step of the tapped row.
    void tableViewDidSelectRowAtIndexPath(tk::TableView* tableView, tk::IndexPath indexPath) override;

    // The calculate button's action.
    void calculatePressed(QObject* sender);
    // Locks the screen, shows the progress alert, builds the study design document and posts it to
    // the power service.
    void startCalculation();
    // Calculate, the second reset button and the whole view take no touches.
    void lockForCalculation();
    // After a successful calculation: closes the progress alert, then opens the results 1.0 s later.
    void showProgressDismiss();
    void openResultsController();

    // The action of both reset buttons: asks for confirmation.
    void resetPressed();
    // The reset decision ("OK" resets, "Cancel" only redisplays); the progress alert is ignored.
    void alertViewClickedButtonAtIndex(tk::AlertView* alert, int buttonIndex) override;

    static inline const QString cellIdentifier = QStringLiteral("MyCell");
    // From the answer to the closing of the progress alert, then to the results screen.
    static constexpr double resultsPauseSeconds = 4.0;
    static constexpr double resultsOpenDelaySeconds = 1.0;

signals:
    // A calculation ended: its answer is in the plan (succeeded) or its failure's alert is shown.
    void calculationFinished(bool succeeded);
    // A calculation failed with this error code (of the URL loading system or the JSON reader), just
    // before calculationFinished(false).
    void calculationFailed(int errorCode);

private:
    void showProgress(const designsteps::Progress& progress);
    // Calculate and the reset beside it when every listed step is done; the other reset otherwise.
    void applyLayout(bool complete);
};
