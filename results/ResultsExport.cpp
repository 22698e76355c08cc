// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultsExport.h"

#include "ResultCellText.h"
#include "TestNames.h"

#include "state/StudyPlan.h"

#include <QJsonDocument>
#include <QStringList>

#include <cmath>

namespace ResultsExport {

QString resultsFileHeader() {
    static const QStringList pieces = {
        QStringLiteral("test,"),         QStringLiteral("actualPower,"), QStringLiteral("Total Sample Size,"),
        QStringLiteral("betaScale,"),    QStringLiteral("sigmaScale,"),  QStringLiteral("alpha,"),
        QStringLiteral("nominalPower,"), QStringLiteral("powerMethod,"), QStringLiteral("quantile,"),
        QStringLiteral("ciLower,"),      QStringLiteral("ciUpper\n")};
    return pieces.join(QString());
}

QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString resultsFileLine(const StudyPlan& plan, const ResultRecord& record) {
    const QString nominalPower = record.target ? record.target->text : record.actualPower.text;
    const QStringList fields = {statisticalTest(record.test).documentName,
                                record.actualPower.text,
                                record.total.text,
                                QStringLiteral("1.0"),
                                QStringLiteral("1.0"),
                                plan.alpha.text,
                                nominalPower,
                                QStringLiteral("CONDITIONAL"),
                                QStringLiteral("null"),
                                QStringLiteral("null"),
                                QStringLiteral("null")};
    QStringList written;
    for (const QString& field : fields)
        written << csvField(field);
    return written.join(QLatin1Char(',')) + QLatin1Char('\n');
}

QString resultsFileText(const StudyPlan& plan, const std::function<void(int slot)>& afterEachSlot) {
    QString text = resultsFileHeader();
    for (int slot = 0; slot < StudyPlan::slotCount; ++slot) {
        if (const std::optional<ResultRecord>& record = plan.results[size_t(slot)])
            text += resultsFileLine(plan, *record);
        if (afterEachSlot) afterEachSlot(slot);
    }
    return text;
}

QVector<ResultRow> resultRows(const StudyPlan& plan) {
    QVector<ResultRow> rows;
    for (const ResultRecord& record : plan.resultRecords()) {
        const std::optional<double> total = record.total.value;
        if (!total || !isWholeCount(*total) || !record.actualPower.value) continue;
        ResultRow row;
        row.tableRow = record.slot + 1;
        row.total = qint64(*total);
        row.power = *record.actualPower.value;
        row.groupSizes = record.groupSizes;
        row.test = record.test;
        row.covariates = TestNames::covariatesOf(plan);
        // A target has the same digits in every line, whichever mode ("0.8" reads "0.80").
        if (record.target) {
            row.target = targetText(record.target->text);
            row.targetPower = record.target->value.value_or(0.0);
        }
        rows << row;
    }
    return rows;
}

QByteArray designDocumentData(const StudyPlan& plan) {
    if (!plan.lastDocument) return QByteArray();
    return QJsonDocument(*plan.lastDocument).toJson(QJsonDocument::Compact);
}

tk::MailAttachment resultLinesFile(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return tk::MailAttachment{text.toUtf8(), resultLinesMimeType, resultLinesFileName};
}

QString resultsEmailBody(const QString& infoUrl, const QStringList& resultLines,
                         const QString& justification) {
    // The address is a setting: it is escaped so that it reads as text in the HTML body.
    QString body =
        QStringLiteral(
            "Thank you for using the SORVEX Lite application. Your power results are attached to this "
            "email. ") +
        QLatin1Char('\n') + QStringLiteral(" To learn more about power and sample size, please visit ") +
        infoUrl.toHtmlEscaped() + QLatin1Char('.');
    // The lines follow after an empty line, each on a line of its own for a reader of the HTML.
    if (!resultLines.isEmpty()) {
        body += QStringLiteral("<br><br>\n");
        QStringList escaped;
        for (const QString& line : resultLines)
            escaped << line.toHtmlEscaped();
        body += escaped.join(QStringLiteral("<br>\n"));
    }
    if (!justification.isEmpty()) body += QStringLiteral("<br><br>\n") + justification.toHtmlEscaped();
    return body;
}

tk::MailMessage resultsEmail(const QByteArray& resultsFile, const QByteArray& designDocument,
                             const QString& infoUrl, const QByteArray& powerCurvePng,
                             const QStringList& resultLines, const QString& justification) {
    tk::MailMessage mail;
    mail.toRecipients = QStringList{QString()};
    mail.subject = emailSubject;
    mail.body = resultsEmailBody(infoUrl, resultLines, justification);
    mail.bodyIsHTML = true;
    mail.attachments.append(tk::MailAttachment{resultsFile, attachmentMimeType, resultsFileName});
    if (!designDocument.isEmpty())
        mail.attachments.append(
            tk::MailAttachment{designDocument, attachmentMimeType, designDocumentFileName});
    if (!powerCurvePng.isEmpty())
        mail.attachments.append(tk::MailAttachment{powerCurvePng, powerCurveMimeType, powerCurveFileName});
    return mail;
}

SaveChoice saveChoiceForButtonIndex(int buttonIndex) {
    switch (buttonIndex) {
    case 0:
        return SaveChoice::ResetDesign;
    case 1:
        return SaveChoice::EmailResults;
    case 2:
        return SaveChoice::SaveAsImage;
    case 3:
        return SaveChoice::SaveFiles;
    case 4:
        return SaveChoice::CopyResults;
    default:
        return SaveChoice::Nothing;
    }
}

ResetChoice resetChoiceForButtonIndex(int buttonIndex) {
    switch (buttonIndex) {
    case 1:
        return ResetChoice::ResetThenAppear;
    case 0:
        return ResetChoice::AppearOnly;
    default:
        return ResetChoice::Nothing;
    }
}

} // namespace ResultsExport
