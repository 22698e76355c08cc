// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexPowerResultViewController.h"

#include "JustificationView.h"
#include "ResultCellText.h"
#include "ResultsCopy.h"
#include "ResultsExport.h"
#include "ResultsFiles.h"
#include "ResultsLog.h"
#include "SavedReport.h"
#include "TestNames.h"

#include "service/PowerCurveRequest.h"
#include "service/PowerServiceEndpoint.h"
#include "state/StudyPlan.h"

#include "toolkit/AlertView.h"
#include "toolkit/ImageContext.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/PhotoAlbum.h"
#include "toolkit/Screen.h"
#include "toolkit/TabBarController.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

std::function<QString()>& infoUrlProvider() {
    static std::function<QString()> provider;
    return provider;
}

const QString cellIdentifier = QStringLiteral("MyCell");

// The table: a header row and the four result rows, then the row of the "Save Results" button.
constexpr int resultRowsInSection = 1 + StudyPlan::slotCount;
constexpr int buttonRowsInSection = 1;
constexpr qreal headerRowHeight = 45;
constexpr qreal resultRowHeight = 40;
constexpr qreal buttonRowHeight = 35;
// The cells' labels and button, in the cell's coordinates.
const tk::Rect powerTitleFrame(15, 10, 100, 30);
const tk::Rect sampleSizeTitleFrame(150, 10, 130, 30);
const tk::Rect powerResultFrame(15, 5, 100, 25);
const tk::Rect sampleSizeResultFrame(160, 5, 120, 25);
const tk::Rect saveResultsButtonFrame(0, 0, 300, 35);

tk::Label* cellLabel(tk::TableViewCell* cell, const QString& name, const tk::Rect& frame, qreal fontSize,
                     bool bold, const QString& text) {
    auto* label = new tk::Label(cell->contentView());
    label->setObjectName(name);
    label->setFrame(frame);
    label->setFont(fontSize, bold);
    label->setTextAlignment(tk::TextAlignment::Center);
    label->setBackgroundColor(Qt::transparent);
    label->setText(text);
    cell->contentView()->addSubview(label);
    return label;
}

} // namespace

void SorvexPowerResultViewController::setInfoUrlProvider(std::function<QString()> provider) {
    infoUrlProvider() = std::move(provider);
}

void SorvexPowerResultViewController::loadView() {
    // The view is built here rather than taken from the storyboard: a grouped table filling the
    // screen's area and following its size.
    tableView = new tk::TableView(tk::TableViewStyle::Grouped, this);
    tableView->setObjectName(QStringLiteral("resultsTable"));
    tableView->setFrame(tk::Rect(QPointF(0, 0), tk::Screen::contentSize()));
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    sectionArray = {TestNames::resultsHeading(TestKind::ClassicF), QString()};
    numberOfRows = {resultRowsInSection, buttonRowsInSection};
    tableView->reloadData();
    setView(tableView);
    powerCurve = new PowerCurve(this);
    answers = new ResultAnswers(this);
    contrasts = new PlannedContrasts(this);
    justificationLabel = JustificationView::label(this);
    copyJustificationButton = JustificationView::copyButton(this, justificationLabel);
}

void SorvexPowerResultViewController::viewDidLoad() {
    plan = StudyPlan::shared();
    tk::ViewController::viewDidLoad();
    // The table's answer is in the plan by now: the curve is asked for the same design.
    if (const StudyPlan* s = state()) {
        powerCurve->setDesign(PowerCurveRequest::designFromPlan(*s), s->lastDocument.value_or(QJsonObject()),
                              ResultsExport::resultRows(*s), s->resultsSolvedFor == SolvingFor::SampleSize);
        powerCurve->request();
        answers->setPlan(state());
        answers->request(PowerCurve::serviceAddress());
        contrasts->setPlan(state(), PowerCurve::serviceAddress());
        justificationLabel->setText(PlanReport::justificationParagraph(*s));
        // The expected dropout typed under the curve goes into the paragraph too; after a reset the
        // paragraph shown stays, as the table does.
        connect(answers, &ResultAnswers::changed, this, [this] {
            if (state() && !state()->resultRecords().isEmpty())
                justificationLabel->setText(PlanReport::justificationParagraph(*state()));
        });
    }
}

void SorvexPowerResultViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(plantext::productIcon));
}

StudyPlan* SorvexPowerResultViewController::state() const {
    // The table loads its cells while the view loads, just before viewDidLoad takes the plan.
    return plan ? plan : StudyPlan::shared();
}

int SorvexPowerResultViewController::numberOfSectionsInTableView(tk::TableView*) {
    return int(sectionArray.size());
}

int SorvexPowerResultViewController::tableViewNumberOfRowsInSection(tk::TableView*, int section) {
    return numberOfRows.value(section);
}

std::optional<QString> SorvexPowerResultViewController::tableViewTitleForHeaderInSection(tk::TableView*,
                                                                                         int section) {
    // The heading names Welch's test when the powers are its.
    if (section == 0 && state()) return TestNames::resultsHeading(*state());
    return sectionArray.value(section);
}

std::optional<QString> SorvexPowerResultViewController::tableViewTitleForFooterInSection(tk::TableView*,
                                                                                         int section) {
    if (section == 0) {
        // Who computed the powers: the server inside the application, or the service it was pointed at.
        const PowerServiceEndpoint* service = PowerServiceEndpoint::current();
        if (!service || service->usesBuiltInServer()) return builtInServerFooter;
        return remoteServiceFooter.arg(QUrl(service->baseAddress()).host());
    }
    return QStringLiteral("Tap on button for options to save results. ");
}

std::optional<qreal>
SorvexPowerResultViewController::tableViewHeightForRowAtIndexPath(tk::TableView*, tk::IndexPath indexPath) {
    if (indexPath.section == 0 && indexPath.row == 0) return headerRowHeight;
    if (indexPath.row >= 1) return resultRowHeight;
    return buttonRowHeight;
}

tk::TableViewCell* SorvexPowerResultViewController::tableViewCellForRowAtIndexPath(tk::TableView* table,
                                                                                   tk::IndexPath indexPath) {
    tk::TableViewCell* cell = table->dequeueReusableCellWithIdentifier(cellIdentifier);
    if (!cell) cell = new tk::TableViewCell(tk::TableViewCellStyle::Default, cellIdentifier, table);
    cell->setSelectionStyle(tk::TableViewCellSelectionStyle::None);
    cell->setUserInteractionEnabled(true);
    // The labels and the button sit on the cell's own background: white, or light grey for the
    // header row.
    cell->setBackgroundColor(Qt::white);
    cell->contentView()->setBackgroundColor(Qt::transparent);

    if (indexPath.section == 0 && indexPath.row == 0) {
        cellLabel(cell, QStringLiteral("powerTitleLabel"), powerTitleFrame, 16, true,
                  QStringLiteral("Power"));
        cellLabel(cell, QStringLiteral("sampleSizeTitleLabel"), sampleSizeTitleFrame, 16, true,
                  QStringLiteral("Sample Size"));
        cell->setBackgroundColor(QColor(Qt::lightGray));
    } else if (indexPath.section == 0 && indexPath.row <= 4) {
        const size_t slot = size_t(indexPath.row - 1);
        const StudyPlan* s = state();
        const QString power = s ? powerCellText(s->results[slot], s->resultsSolvedFor) : QString();
        const QString sampleSize = s ? sampleSizeCellText(s->results[slot]) : QString();
        cellLabel(cell, QStringLiteral("powerResultLabel%1").arg(indexPath.row), powerResultFrame, 14, false,
                  power);
        cellLabel(cell, QStringLiteral("sampleSizeResultLabel%1").arg(indexPath.row), sampleSizeResultFrame,
                  14, false, sampleSize);
        // A row without a result is no stop of the keyboard's: there is nothing in it to read.
        cell->setUserInteractionEnabled(s && s->results[slot].has_value());
    } else if (indexPath.section == 1 && indexPath.row == 0) {
        auto* button = new tk::Button(cell->contentView());
        button->setObjectName(QStringLiteral("sendEmailButton"));
        button->setTitleForState(QStringLiteral("Save Results"), tk::ControlState::Normal);
        button->setTitleFont(21, true);
        button->setFrame(saveResultsButtonFrame);
        button->setHighlighted(true);
        button->setTintColor(QColor::fromRgbF(0.9f, 0.2f, 0.2f, 1.0f));
        button->addTarget(this, tk::ControlEvent::TouchDown,
                          [this](tk::Control*) { saveResultButtonPressed(); });
        cell->contentView()->addSubview(button);
        saveResultsButton = button;
    }
    return cell;
}

void SorvexPowerResultViewController::highlightSaveResultsButton() {
    if (saveResultsButton) saveResultsButton->setHighlighted(true);
}

void SorvexPowerResultViewController::saveResultButtonPressed() {
    auto* sheet = new tk::ActionSheet(QStringLiteral("Save Results"), this, QStringLiteral("Cancel"),
                                      QStringLiteral("Reset Design"),
                                      {QStringLiteral("Email Results"), QStringLiteral("Save As Image"),
                                       QStringLiteral("Save Files"), ResultsCopy::copyResultsTitle});
    sheet->showFromTabBar(tabBarController() ? tabBarController()->tabBar() : nullptr);
    highlightSaveResultsButton();
}

void SorvexPowerResultViewController::actionSheetClickedButtonAtIndex(tk::ActionSheet*, int buttonIndex) {
    const ResultsExport::SaveChoice choice = ResultsExport::saveChoiceForButtonIndex(buttonIndex);
    if (choice != ResultsExport::SaveChoice::ResetDesign && choice != ResultsExport::SaveChoice::Nothing &&
        !resultsToExport()) {
        highlightSaveResultsButton();
        return;
    }
    switch (choice) {
    case ResultsExport::SaveChoice::ResetDesign:
        (new tk::AlertView(QStringLiteral("RESET Design"), QStringLiteral("Sure you want to continue?"), this,
                           QStringLiteral("Cancel"), {QStringLiteral("OK")}))
            ->show();
        highlightSaveResultsButton();
        break;
    case ResultsExport::SaveChoice::EmailResults: {
        if (!state()) break;
        const tk::MailMessage mail =
            resultsMail(report(), [screen = QPointer<SorvexPowerResultViewController>(this)](int) {
                if (screen) screen->highlightSaveResultsButton();
            });
        if (tk::MailComposeViewController::canSendMail()) {
            auto* composer = new tk::MailComposeViewController;
            composer->setMailComposeDelegate(this);
            const QStringList toRecipients = mail.toRecipients;
            composer->setSubject(mail.subject);
            composer->setMessageBodyIsHTML(mail.body, mail.bodyIsHTML);
            for (const tk::MailAttachment& a : mail.attachments)
                composer->addAttachmentDataMimeTypeFileName(a.data, a.mimeType, a.fileName);
            composer->setToRecipients(toRecipients);
            presentModalViewControllerAnimated(composer, true);
        } else {
            (new tk::AlertView(ResultsExport::noMailAccountTitle, ResultsExport::noMailAccountMessage,
                               nullptr, QStringLiteral("OK")))
                ->show();
            highlightSaveResultsButton();
        }
        break;
    }
    case ResultsExport::SaveChoice::SaveAsImage: {
        // The picture shows the table as it stands on screen, at its scroll position.
        tk::View* table = view();
        tk::ImageContext context(tk::ImageContext::boundsSize(table));
        context.renderView(table);
        const QImage image = context.image();
        context.end();
        tk::imageWriteToSavedPhotosAlbum(image);
        highlightSaveResultsButton();
        break;
    }
    case ResultsExport::SaveChoice::SaveFiles:
        saveFiles();
        highlightSaveResultsButton();
        break;
    case ResultsExport::SaveChoice::CopyResults:
        QGuiApplication::clipboard()->setText(ResultsCopy::resultsText(*state(), report().textLines()));
        (new tk::AlertView(ResultsCopy::copiedTitle, ResultsCopy::copiedMessage, nullptr,
                           QStringLiteral("OK")))
            ->show();
        highlightSaveResultsButton();
        break;
    case ResultsExport::SaveChoice::Nothing:
        break;
    }
}

bool SorvexPowerResultViewController::resultsToExport() const {
    if (state() && ResultsCopy::hasResults(*state())) return true;
    // The table still shows the old values, but they no longer belong to the design.
    (new tk::AlertView(ResultsCopy::nothingToExportTitle, ResultsCopy::nothingToExportMessage, nullptr,
                       QStringLiteral("OK")))
        ->show();
    return false;
}

void SorvexPowerResultViewController::copyTable() {
    if (!resultsToExport()) return;
    QGuiApplication::clipboard()->setText(ResultsCopy::tableText(*state()));
}

tk::MailMessage
SorvexPowerResultViewController::resultsMail(const PlanReport::Report& report,
                                             const std::function<void(int)>& afterEachSlot) const {
    const StudyPlan& s = *state();
    const QByteArray resultsFile = ResultsExport::resultsFileText(s, afterEachSlot).toUtf8();
    tk::MailMessage mail = ResultsExport::resultsEmail(
        resultsFile, report.designDocument, infoUrlProvider() ? infoUrlProvider()() : QString(),
        powerCurve ? powerCurve->png() : QByteArray(), report.textLines(), report.justification);
    addReport(mail, s, report);
    return mail;
}

PlanReport::Report SorvexPowerResultViewController::report() const {
    return PlanReport::report(*state(), powerCurve, answers, QDateTime::currentDateTime());
}

QStringList SorvexPowerResultViewController::resultLines() const {
    return state() ? report().textLines() : QStringList();
}

void SorvexPowerResultViewController::saveFiles() {
    if (!state()) return;
    // The same files the e-mail attaches, so that a desktop without a mail program keeps them too, and
    // the lines the e-mail's body carries.
    const QDateTime now = QDateTime::currentDateTime();
    const PlanReport::Report made = report();
    const QList<tk::MailAttachment> files =
        savedFiles(*state(), powerCurve, made, resultsMail(made).attachments);
    const ResultsFiles::Outcome outcome =
        ResultsFiles::save(ResultsFiles::documentsFolder(), savedFolderName(*state(), now), files);
    if (outcome.saved())
        (new tk::AlertView(ResultsFiles::savedTitle, ResultsFiles::savedMessage.arg(outcome.folder), nullptr,
                           QStringLiteral("OK")))
            ->show();
    else
        (new tk::AlertView(ResultsFiles::notSavedTitle, outcome.error, nullptr, QStringLiteral("OK")))
            ->show();
}

void SorvexPowerResultViewController::alertViewClickedButtonAtIndex(tk::AlertView*, int buttonIndex) {
    switch (ResultsExport::resetChoiceForButtonIndex(buttonIndex)) {
    case ResultsExport::ResetChoice::ResetThenAppear:
        qCDebug(lcResults, "RESET Pressed");
        if (state()) state()->reset();
        if (answers) answers->planWasReset();
        viewWillAppear(true);
        break;
    case ResultsExport::ResetChoice::AppearOnly:
        viewWillAppear(true);
        break;
    case ResultsExport::ResetChoice::Nothing:
        break;
    }
}

void SorvexPowerResultViewController::mailComposeControllerDidFinishWithResultError(
    tk::MailComposeViewController*, tk::MailComposeResult, const QString&) {
    dismissModalViewControllerAnimated(true);
}
