// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerExchange.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>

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

namespace {

// A number as the service claims it: a JSON number, or a text that holds a decimal number and nothing
// else (no spaces, no line break, no second value); none otherwise.
std::optional<double> claimedNumber(const QJsonValue& value) {
    if (value.isDouble()) return value.toDouble();
    if (!value.isString()) return std::nullopt;
    static const QRegularExpression decimal(
        QStringLiteral(R"(\A[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\z)"));
    const QString text = value.toString();
    if (!decimal.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number;
}

bool isPower(const std::optional<double>& p) {
    return p && *p >= 0 && *p <= 1;
}

bool isTotal(const QJsonValue& value) {
    // A text total holds digits only: "57", never "57.0" or "5.7e1".
    if (value.isString() &&
        !QRegularExpression(QStringLiteral(R"(\A[0-9]+\z)")).match(value.toString()).hasMatch())
        return false;
    const std::optional<double> total = claimedNumber(value);
    return total && isWholeCount(*total);
}

// Solving for sample size, the nominal powers the design asks for, in the order of the slots that the
// results fill.
QVector<double> askedNominalPowers(const StudyPlan& plan) {
    QVector<double> asked;
    for (size_t slot = 0; slot < plan.targets.size(); ++slot)
        if (plan.targets[slot]) asked << StudyPlan::targetTexts[slot].toDouble();
    return asked;
}

} // namespace

std::optional<tk::Error> checkAnswer(const std::optional<QJsonValue>& json, const StudyPlan& plan) {
    if (!json) return answerError(QStringLiteral("The power service's answer is empty."));
    if (!json->isArray())
        return answerError(QStringLiteral("The power service's answer is not a list of results."));
    const QJsonArray results = json->toArray();
    if (results.isEmpty()) return answerError(QStringLiteral("The power service's answer lists no results."));
    const bool sampleSize = plan.solvingFor == SolvingFor::SampleSize;
    const QVector<double> asked = askedNominalPowers(plan);
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (!results[i].isObject())
            return answerError(
                QStringLiteral("Result %1 of the power service's answer is not an object.").arg(i + 1));
        const QJsonObject result = results[i].toObject();
        const auto unusable = [i](const QString& what) {
            return answerError(QStringLiteral("Result %1 of the power service's answer has no usable \"%2\".")
                                   .arg(i + 1)
                                   .arg(what));
        };
        if (!isTotal(result.value(QStringLiteral("totalSampleSize"))))
            return unusable(QStringLiteral("totalSampleSize"));
        if (!isPower(claimedNumber(result.value(QStringLiteral("actualPower")))))
            return unusable(QStringLiteral("actualPower"));
        if (!sampleSize) continue;
        const std::optional<double> nominal = claimedNumber(nominalPowerValue(result));
        if (!isPower(nominal)) return unusable(QStringLiteral("nominalPower\" → \"value"));
        // Results are matched to slots by order: each must answer the nominal power of its slot.
        if (i < asked.size() && std::abs(*nominal - asked[i]) > 1e-9)
            return answerError(
                QStringLiteral(
                    "Result %1 of the power service's answer is for a nominal power of %2, not %3.")
                    .arg(i + 1)
                    .arg(shortestDecimalText(*nominal), shortestDecimalText(asked[i])));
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

// A reason a failing service gives that reads as a sentence to its user ("The worker stopped."): words
// ending in a full stop, not a bare word or an exception's text.
bool isSentence(const QString& reason) {
    return reason.contains(QLatin1Char(' ')) && reason.at(0).isLetter() &&
           (reason.endsWith(QLatin1Char('.')) || reason.endsWith(QLatin1Char('!')) ||
            reason.endsWith(QLatin1Char('?')));
}

// A fixed message, with the service's reason on a line of its own when it gives one.
QString withReason(const QString& message, const std::optional<QJsonValue>& body) {
    if (const std::optional<QString> reason = refusalReason(body))
        return message + QLatin1Char('\n') + serviceReasonMessage.arg(*reason);
    return message;
}

// The alert for an HTTP answer with a status outside 200 to 299.
FailureAlert statusAlert(int status, const std::optional<QJsonValue>& body, SolvingFor solvingFor) {
    switch (status) {
    case 401:
    case 403:
    case 405:
        return {serverErrorTitle, withReason(requestRefusedMessage.arg(status), body)};
    case 404:
        return {serverErrorTitle, withReason(notFoundMessage, body)};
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
        // service's. Only a sentence is shown: raw text is for the service's log, not for the user.
        const std::optional<QString> reason = refusalReason(body);
        if (reason && isSentence(*reason))
            return {serverErrorTitle, serviceFailedReasonMessage.arg(status).arg(*reason)};
        return {serverErrorTitle, serviceFailedMessage.arg(status)};
    }
    if (status >= 400 && status <= 499) {
        if (const std::optional<QString> reason = refusalReason(body))
            return {calculationErrorTitle, *reason};
        if (status != 400 && status != 422) return {serverErrorTitle, requestRefusedMessage.arg(status)};
        // Without a reason a refused design is blamed on its sizes only where it has sizes.
        if (solvingFor == SolvingFor::Power) return {calculationErrorTitle, refusedMessage};
        return {calculationErrorTitle, designRefusedMessage.arg(status)};
    }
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

// A refusal of the document itself, not of the address, the login or the method.
bool isRefusal(int status) {
    static constexpr int others[] = {401, 403, 404, 405, 408, 413, 429};
    return status >= 400 && status <= 499 &&
           std::find(std::begin(others), std::end(others), status) == std::end(others);
}

} // namespace

FailureAlert testNotComputedAlert(TestKind test) {
    return {serverErrorTitle, testUnknownMessage.arg(statisticalTest(test).shortName)};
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
        FailureAlert alert = testNotComputedAlert(sent.test);
        alert.message = withReason(alert.message, body);
        return alert;
    }
    if (error.domain() == tk::Error::jsonReaderErrorDomain())
        return {serverErrorTitle, unreadableAnswerMessage};
    switch (error.code()) {
    case tk::URLError::BadServerResponse:
        // Without a response the answer was not HTTP at all: nothing was refused.
        if (!answerBegun) return {serverErrorTitle, unreadableAnswerMessage};
        return statusAlert(response->statusCode(), body, sent.solvingFor);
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
    case tk::URLError::TimedOut:
        return {serverErrorTitle, timedOutMessage};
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
