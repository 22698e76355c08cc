// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerExchange.h"

#include <QJsonObject>

namespace PowerExchange {

namespace {

tk::Error answerError(const QString& description) {
    return tk::Error(tk::Error::urlErrorDomain(), tk::URLError::CannotParseResponse, description);
}

QJsonValue nominalPowerValue(const QJsonObject& result) {
    return result.value(QStringLiteral("nominalPower")).toObject().value(QStringLiteral("value"));
}

} // namespace

QString servicePath(SolvingFor solvingFor) {
    if (solvingFor == SolvingFor::Power) return QStringLiteral("/power/power");
    if (solvingFor == SolvingFor::SampleSize) return QStringLiteral("/power/samplesize");
    return QString();
}

QString pathLogLine(SolvingFor solvingFor) {
    if (solvingFor == SolvingFor::Power) return QStringLiteral("POWER IT IS");
    if (solvingFor == SolvingFor::SampleSize) return QStringLiteral("SAMPLE SIZE IT IS");
    return QString();
}

tk::URLRequest serviceRequest(const QString& baseAddress, const QString& path, const QByteArray& body,
                              double timeoutSeconds) {
    tk::URLRequest request(QUrl(baseAddress + path), tk::URLRequestCachePolicy::UseProtocolCachePolicy,
                           timeoutSeconds);
    request.setHTTPMethod(QStringLiteral("POST"));
    request.setValueForHTTPHeaderField(QStringLiteral("application/json"), QStringLiteral("Accept"));
    request.setValueForHTTPHeaderField(QStringLiteral("application/json"), QStringLiteral("Content-Type"));
    request.setValueForHTTPHeaderField(QString::number(body.size()), QStringLiteral("Content-Length"));
    request.setHTTPBody(body);
    return request;
}

std::optional<QString> textForm(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) return shortestDecimalText(value.toDouble());
    return std::nullopt;
}

std::optional<tk::Error> checkAnswer(const std::optional<QJsonValue>& json, SolvingFor solvingFor) {
    if (!json) return answerError(QStringLiteral("The power service's answer is empty."));
    if (!json->isArray())
        return answerError(QStringLiteral("The power service's answer is not a list of results."));
    const QJsonArray results = json->toArray();
    if (results.isEmpty()) return answerError(QStringLiteral("The power service's answer lists no results."));
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (!results[i].isObject())
            return answerError(
                QStringLiteral("Result %1 of the power service's answer is not an object.").arg(i + 1));
        const QJsonObject result = results[i].toObject();
        const auto missing = [i](const QString& what) {
            return answerError(QStringLiteral("Result %1 of the power service's answer has no usable \"%2\".")
                                   .arg(i + 1)
                                   .arg(what));
        };
        if (!textForm(result.value(QStringLiteral("totalSampleSize"))))
            return missing(QStringLiteral("totalSampleSize"));
        if (!textForm(result.value(QStringLiteral("actualPower"))))
            return missing(QStringLiteral("actualPower"));
        if (solvingFor == SolvingFor::SampleSize && !textForm(nominalPowerValue(result)))
            return missing(QStringLiteral("nominalPower\" → \"value"));
    }
    return std::nullopt;
}

std::optional<QString> refusalReason(const std::optional<QJsonValue>& body) {
    if (!body || !body->isObject()) return std::nullopt;
    QString reason = body->toObject().value(QStringLiteral("error")).toString().trimmed();
    if (reason.isEmpty()) return std::nullopt;
    // Any service may answer: a reason too long for an alert is cut, so that its button stays in
    // the window.
    if (reason.size() > maximumReasonLength) {
        qsizetype cut = maximumReasonLength - 1;
        if (reason.at(cut - 1).isHighSurrogate()) --cut;
        reason = reason.left(cut) + QChar(0x2026);
    }
    return reason;
}

namespace {

// The alert for an HTTP answer with a status outside 200 to 299.
FailureAlert statusAlert(int status, const std::optional<QJsonValue>& body) {
    switch (status) {
    case 408:
        return {serverErrorTitle, timedOutWaitingMessage};
    case 413:
        return {serverErrorTitle, tooLargeMessage};
    case 429:
    case 503:
        return {serverErrorTitle, busyMessage};
    case 502:
    case 504:
        return {serverErrorTitle, gatewayMessage.arg(status)};
    default:
        break;
    }
    if (status >= 500 && status <= 599) {
        // A failing service may say why; its reason helps whoever runs it, but the fault stays the
        // service's.
        if (const std::optional<QString> reason = refusalReason(body))
            return {serverErrorTitle, serviceFailedReasonMessage.arg(status).arg(*reason)};
        return {serverErrorTitle, serviceFailedMessage.arg(status)};
    }
    if (status >= 400 && status <= 499)
        return {calculationErrorTitle, refusalReason(body).value_or(refusedMessage)};
    // Neither a refusal nor a failure (an informational or a redirection status): no answer to use.
    return {serverErrorTitle, unreadableAnswerMessage};
}

} // namespace

namespace {

// Whether a refusal names an entry that a service knowing Welch's test would refuse in a Welch document: a
// value the user set (a variance, a size, a mean), not the test or the number of variances.
bool refusesDesignValue(const std::optional<QJsonValue>& body) {
    if (!body || !body->isObject()) return false;
    const QString entry = body->toObject().value(QStringLiteral("entry")).toString();
    if (entry.isEmpty() || entry.startsWith(QLatin1String("statisticalTestList"))) return false;
    return !(entry.startsWith(QLatin1String("covariance")) &&
             entry.endsWith(QLatin1String(".standardDeviationList")));
}

bool isRefusal(int status) {
    return status >= 400 && status <= 499 && status != 408 && status != 413 && status != 429;
}

} // namespace

FailureAlert welchNotComputedAlert() {
    return {serverErrorTitle, welchUnknownMessage};
}

bool answersTest(const QJsonArray& results, TestKind test) {
    const StatisticalTest& sent = statisticalTest(test);
    if (sent.isDefault) return true;
    for (const QJsonValue& result : results)
        if (result[QStringLiteral("test")][QStringLiteral("type")].toString() != sent.documentName)
            return false;
    return true;
}

FailureAlert failureAlert(const tk::Error& error, const std::optional<tk::HTTPURLResponse>& response,
                          const std::optional<QJsonValue>& body, const SentDesign& sent) {
    const bool answerBegun = response.has_value();
    // Never the classic test in its place: a service that cannot take a Welch document says so.
    if (!statisticalTest(sent.test).isDefault && !sent.toBuiltInServer && answerBegun &&
        error.domain() == tk::Error::urlErrorDomain() && error.code() == tk::URLError::BadServerResponse &&
        isRefusal(response->statusCode()) && !refusesDesignValue(body)) {
        FailureAlert alert = welchNotComputedAlert();
        if (const std::optional<QString> reason = refusalReason(body))
            alert.message += QLatin1Char('\n') + serviceReasonMessage.arg(*reason);
        return alert;
    }
    if (error.domain() == tk::Error::jsonReaderErrorDomain())
        return {serverErrorTitle, unreadableAnswerMessage};
    switch (error.code()) {
    case tk::URLError::BadServerResponse:
        // Without a response the answer was not HTTP at all: nothing was refused.
        if (!answerBegun) return {serverErrorTitle, unreadableAnswerMessage};
        return statusAlert(response->statusCode(), body);
    case tk::URLError::NotConnectedToInternet:
        return {connectionErrorTitle, noConnectionMessage};
    case tk::URLError::CannotDecodeContentData:
    case tk::URLError::CannotParseResponse:
    case tk::URLError::DataLengthExceedsMaximum:
        return {serverErrorTitle, unreadableAnswerMessage};
    case tk::URLError::NetworkConnectionLost:
        return {serverErrorTitle, answerBegun ? unreadableAnswerMessage : notReachableMessage};
    case tk::URLError::SecureConnectionFailed:
    case tk::URLError::ServerCertificateHasBadDate:
    case tk::URLError::ServerCertificateUntrusted:
    case tk::URLError::ServerCertificateHasUnknownRoot:
    case tk::URLError::ServerCertificateNotYetValid:
        // The service's certificate did not check out, so nothing was sent: say why, since only the
        // user can tell a wrong address from a missing --ca-certificates.
        return {serverErrorTitle, error.localizedDescription()};
    default:
        return {serverErrorTitle, notReachableMessage};
    }
}

FailureAlert builtInServerAlert(const QString& reason) {
    return {
        serverErrorTitle,
        QStringLiteral("The built-in power server could not start: %1. Start SORVEX Lite again, or give the "
                       "address of a power service with --service-url.")
            .arg(reason)};
}

namespace {

WrittenNumber writtenForm(const QJsonValue& value) {
    // A number keeps its value; a text keeps the text, read as a number where it reads.
    if (value.isDouble()) return WrittenNumber::fromNumber(value.toDouble());
    return WrittenNumber::fromText(textForm(value).value_or(QString()));
}

// The total shared out by the relative sizes, as the groups of the design get it.
QVector<qint64> groupSizesOf(const StudyPlan& plan, const WrittenNumber& total) {
    QVector<qint64> sizes;
    const qint64 relativeTotal = plan.relativeTotal();
    if (!total.value || relativeTotal <= 0) return sizes;
    const qint64 n = qint64(*total.value) / relativeTotal;
    for (int i = 0; i < plan.groupCount; ++i)
        sizes << n * plan.relativeSizes[size_t(i)];
    return sizes;
}

} // namespace

void fillResultSlots(StudyPlan& plan, const QJsonArray& results) {
    const SolvingFor solvingFor = plan.solvingFor;
    if (solvingFor == SolvingFor::None) return;
    // Solving for power a slot is in use while its smallest group size is typed; solving for sample
    // size while its nominal power is ticked.
    const auto inUse = [&plan, solvingFor](size_t slot) {
        return solvingFor == SolvingFor::Power ? !plan.smallestGroupSizes[slot].isEmpty()
                                               : plan.targets[slot];
    };
    plan.resultsSolvedFor = solvingFor;
    plan.results.fill(std::nullopt);
    size_t slot = 0;
    for (const QJsonValue& element : results) {
        while (slot < plan.results.size() && !inUse(slot))
            ++slot;
        if (slot >= plan.results.size()) break;
        const QJsonObject result = element.toObject();
        ResultRecord record;
        record.slot = int(slot);
        record.total = writtenForm(result.value(QStringLiteral("totalSampleSize")));
        record.groupSizes = groupSizesOf(plan, record.total);
        record.actualPower = writtenForm(result.value(QStringLiteral("actualPower")));
        if (solvingFor == SolvingFor::SampleSize) record.target = writtenForm(nominalPowerValue(result));
        record.test = plan.test;
        plan.results[slot++] = record;
    }
}

} // namespace PowerExchange
