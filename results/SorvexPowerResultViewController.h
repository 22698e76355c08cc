// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PlanReport.h"
#include "PlannedContrasts.h"
#include "PowerCurve.h"
#include "ResultAnswers.h"

#include "toolkit/ActionSheet.h"
#include "toolkit/AlertView.h"
#include "toolkit/Button.h"
#include "toolkit/Label.h"
#include "toolkit/MailComposeViewController.h"
#include "toolkit/TableView.h"
#include "toolkit/ViewController.h"

#include <QPointer>
#include <QStringList>
#include <functional>

struct StudyPlan;

// The results screen: a grouped table with a header row ("Power", "Sample Size") and one row per
// result slot, read from the study plan's result records as the last successful calculation left them, and
// below it the "Save Results" button. The table is built once, when the view loads, and never reloaded while
// the screen is open.
//
// The export of the results (the action sheet, the reset confirmation and the mail composer) makes
// this controller the delegate of each: it takes those roles as further bases of this class.
class SorvexPowerResultViewController : public tk::ViewController,
                                        public tk::TableViewDataSource,
                                        public tk::TableViewDelegate,
                                        public tk::ActionSheetDelegate,
                                        public tk::AlertViewDelegate,
                                        public tk::MailComposeViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(tk::TableView* tableView MEMBER tableView CONSTANT)
    Q_PROPERTY(PowerCurve* powerCurve MEMBER powerCurve CONSTANT)
    Q_PROPERTY(ResultAnswers* answers MEMBER answers CONSTANT)
    Q_PROPERTY(PlannedContrasts* contrasts MEMBER contrasts CONSTANT)
    Q_PROPERTY(tk::Label* justificationLabel MEMBER justificationLabel CONSTANT)
    Q_PROPERTY(tk::Button* copyJustificationButton MEMBER copyJustificationButton CONSTANT)
public:
    using tk::ViewController::ViewController;

    // The web address named at the end of the results e-mail, asked each time one is written; the
    // application installs the one its settings name (none installed: no address).
    static void setInfoUrlProvider(std::function<QString()> provider);

    // Under the table: who computed the powers. %1: the host of the service given with --service-url.
    static inline const QString builtInServerFooter =
        QStringLiteral("Power results computed by the SORVEX power server built into the application.");
    static inline const QString remoteServiceFooter =
        QStringLiteral("Power results returned by the power service at %1.");

    // Section header texts ("ANOVA Results", "") and row counts.
    QStringList sectionArray;
    QList<int> numberOfRows;
    StudyPlan* plan = nullptr;
    // The screen's view: the results table.
    tk::TableView* tableView = nullptr;
    // The power curve below the table, asked of the power service when the view has loaded.
    PowerCurve* powerCurve = nullptr;
    // The lines under the curve with the further answers and the expected dropout, asked after the curve.
    ResultAnswers* answers = nullptr;
    // The planned contrasts under the pairwise table, and their powers.
    PlannedContrasts* contrasts = nullptr;
    // Under the results: the sample-size justification, and the button that copies it to the clipboard.
    tk::Label* justificationLabel = nullptr;
    tk::Button* copyJustificationButton = nullptr;
    // The "Save Results" button at the foot of the table (its objectName is "sendEmailButton"), built
    // with the table's cell; the export actions put it back into its highlighted state after each action.
    QPointer<tk::Button> saveResultsButton;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(tk::TableView* table) override;
    int tableViewNumberOfRowsInSection(tk::TableView* table, int section) override;
    std::optional<QString> tableViewTitleForHeaderInSection(tk::TableView* table, int section) override;
    std::optional<QString> tableViewTitleForFooterInSection(tk::TableView* table, int section) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(tk::TableView* table,
                                                          tk::IndexPath indexPath) override;
    tk::TableViewCell* tableViewCellForRowAtIndexPath(tk::TableView* table, tk::IndexPath indexPath) override;

    // The "Save Results" choices by index: 0 reset (after confirmation), 1 e-mail the results,
    // 2 save a picture of the screen, 3 save the e-mail's files into a new folder, 4 copy the results
    // as plain text, 5 "Cancel" does nothing at all. After a reset the exports say there is nothing to
    // export and send nothing.
    void actionSheetClickedButtonAtIndex(tk::ActionSheet* actionSheet, int buttonIndex) override;
    // The reset confirmation: "OK" (1) resets the design, then both it and "Cancel" (0) put the
    // product icon back; the table is not reloaded.
    void alertViewClickedButtonAtIndex(tk::AlertView* alertView, int buttonIndex) override;
    // The report of the results as the screen shows them (PlanReport): what the PDF, the e-mail's body,
    // Save Files' text and Copy Results render.
    PlanReport::Report report() const;
    // The report's text lines, as the e-mail's body, the saved files and Copy Results carry them, in the
    // screen's order: the study's title, each row's line with its further answers, the curve's warning and
    // effect size, then the pairs table as lines.
    QStringList resultLines() const;

    // Closes the composer; nothing is shown, whatever the result.
    void mailComposeControllerDidFinishWithResultError(tk::MailComposeViewController* controller,
                                                       tk::MailComposeResult result,
                                                       const QString& error) override;

public slots:
    // The "Save Results" button's touch-down action: offers the export choices (e-mail the
    // results, save a picture of the table, reset the design) in an action sheet.
    void saveResultButtonPressed();
    // After each export action the "Save Results" button is put back into its highlighted state.
    void highlightSaveResultsButton();
    // Ctrl+C on the table: the table as tab-separated text with its header row, on the clipboard.
    Q_INVOKABLE void copyTable();

private:
    StudyPlan* state() const;
    // The results e-mail with the files it carries; after each slot of the results file,
    // afterEachSlot runs.
    tk::MailMessage resultsMail(const PlanReport::Report& report,
                                const std::function<void(int)>& afterEachSlot = {}) const;
    void saveFiles();
    // After a reset: says there is nothing to export and answers false.
    bool resultsToExport() const;
};
