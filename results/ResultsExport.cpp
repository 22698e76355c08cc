#include "ResultsExport.h"

#include "state/DesignState.h"

#include <QJsonDocument>
#include <QStringList>

namespace ResultsExport {

namespace {

const QString& power = DesignState::solvingForPowerText;
const QString& sampleSize = DesignState::solvingForSampleSizeText;
const QString& notApplicable = DesignState::notApplicable;
const QString& noSelection = DesignState::noSelection;

bool validSlot(int slot) {
    return slot >= 0 && slot < 4;
}

} // namespace

QString resultsFileHeader() {
    static const QStringList pieces = {
        QStringLiteral("test,"),         QStringLiteral("actualPower,"), QStringLiteral("Total Sample Size,"),
        QStringLiteral("betaScale,"),    QStringLiteral("sigmaScale,"),  QStringLiteral("alpha,"),
        QStringLiteral("nominalPower,"), QStringLiteral("powerMethod,"), QStringLiteral("quantile,"),
        QStringLiteral("ciLower,"),      QStringLiteral("ciUpper\n")};
    return pieces.join(QString());
}

bool slotIsFilled(const DesignState& state, int slot) {
    if (!validSlot(slot)) return false;
    const size_t i = size_t(slot);
    if (state.solvingFor == power)
        return state.powerResults[i] != notApplicable && state.sampleSizeResults[i].text() != noSelection;
    if (state.solvingFor == sampleSize)
        return state.powerButtonsStatus[i] == DesignState::selected &&
               state.sampleSizeResults[i].text() != notApplicable;
    return false;
}

QString resultsFileLine(const DesignState& state, int slot) {
    if (!validSlot(slot)) return QString();
    const size_t i = size_t(slot);
    // Solving for sample size, the actual power the service reported is kept in nominalPowers and
    // the nominal power in powerResults; solving for power, both columns carry the actual power.
    const QString actualPower =
        state.solvingFor == sampleSize ? state.nominalPowers[i] : state.powerResults[i];
    const QStringList fields = {QStringLiteral("UNIREP"),
                                actualPower,
                                state.sampleSizeResults[i].text(),
                                QStringLiteral("1.0"),
                                QStringLiteral("1.0"),
                                state.typeIError,
                                state.powerResults[i],
                                QStringLiteral("CONDITIONAL"),
                                QStringLiteral("null"),
                                QStringLiteral("null"),
                                QStringLiteral("null")};
    return fields.join(QLatin1Char(',')) + QLatin1Char('\n');
}

QString resultsFileText(const DesignState& state, const std::function<void(int slot)>& afterEachSlot) {
    QString text = resultsFileHeader();
    for (int slot = 0; slot < 4; ++slot) {
        if (slotIsFilled(state, slot)) text += resultsFileLine(state, slot);
        if (afterEachSlot) afterEachSlot(slot);
    }
    return text;
}

QVector<ResultRow> resultRows(const DesignState& state) {
    QVector<ResultRow> rows;
    for (int slot = 0; slot < 4; ++slot) {
        if (!slotIsFilled(state, slot)) continue;
        const size_t i = size_t(slot);
        const bool sampleSizeMode = state.solvingFor == sampleSize;
        bool totalOk = false, powerOk = false;
        ResultRow row;
        row.tableRow = slot + 1;
        row.total = state.sampleSizeResults[i].text().toLongLong(&totalOk);
        row.power = (sampleSizeMode ? state.nominalPowers[i] : state.powerResults[i]).toDouble(&powerOk);
        if (sampleSizeMode) row.target = state.powerResults[i];
        if (totalOk && powerOk && row.total > 0) rows << row;
    }
    return rows;
}

QByteArray designDocumentData(const DesignState& state) {
    if (!state.jsonFileContents) return QByteArray();
    return QJsonDocument(*state.jsonFileContents).toJson(QJsonDocument::Compact);
}

QString resultsEmailBody(const QString& infoUrl, const QStringList& resultLines) {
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
    return body;
}

tk::MailMessage resultsEmail(const QByteArray& resultsFile, const QByteArray& designDocument,
                             const QString& infoUrl, const QByteArray& powerCurvePng,
                             const QStringList& resultLines) {
    tk::MailMessage mail;
    mail.toRecipients = QStringList{QString()};
    mail.subject = emailSubject;
    mail.body = resultsEmailBody(infoUrl, resultLines);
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
