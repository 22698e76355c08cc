// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/Error.h"
#include "toolkit/URLRequest.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <optional>

#include "state/StudyPlan.h"

// The exchange with the power service: where the document goes, the request that carries it, and
// how the answer becomes the result records of the study plan.
namespace PowerExchange {

// Where a question goes: the power service's base address (empty: none) and the seconds one exchange
// may take.
struct ServiceAddress {
    QString baseAddress;
    double timeoutInterval = tk::URLRequest::DefaultTimeoutInterval;
};

// "/power/power" solving for power, "/power/samplesize" for sample size, a null text for neither.
QString servicePath(SolvingFor solvingFor);
// The log line for the chosen path ("POWER IT IS", "SAMPLE SIZE IT IS").
QString pathLogLine(SolvingFor solvingFor);

// POST of the body to base address + path: "Accept" and "Content-Type" application/json,
// "Content-Length" the body's byte count, the given time-out and the protocol's cache policy.
tk::URLRequest serviceRequest(const QString& baseAddress, const QString& path, const QByteArray& body,
                              double timeoutSeconds = tk::URLRequest::DefaultTimeoutInterval);

// The text form of an answer entry: a JSON string unchanged, a JSON number as its shortest decimal
// text; none for anything else (missing, null, true/false, a list or an object).
std::optional<QString> textForm(const QJsonValue& value);

// A successful answer must be a non-empty list of result objects whose every value is what it claims:
// "actualPower" a number from 0 to 1, "totalSampleSize" a whole number of at least 1 (each a JSON number
// or a text that is only that number), and, solving for sample size, "nominalPower" → "value" the
// nominal power asked for in the slot the result fills. The design sent always asks for at least one
// result, so an empty body or an empty list answers nothing. Anything else is not used: the error
// (URL-loading code CannotParseResponse) says why.
std::optional<tk::Error> checkAnswer(const std::optional<QJsonValue>& json, const StudyPlan& plan);

// What a failed exchange tells the user: an alert with a title, a message and the single button "OK".
struct FailureAlert {
    QString title;
    QString message;
};

inline const QString calculationErrorTitle = QStringLiteral("Calculation Error.");
inline const QString serverErrorTitle = QStringLiteral("Server Error.");
inline const QString connectionErrorTitle = QStringLiteral("Connection Error.");
// A refusal whose body gives no reason.
inline const QString refusedMessage =
    QStringLiteral("Smallest group size too large. Please try another value.");
inline const QString notReachableMessage = QStringLiteral("Server not reachable. Please try again.");
// The service was reached but its answer did not come within the request's time-out.
inline const QString timedOutMessage =
    QStringLiteral("The power service did not answer in time. Please try again later.");
// Refusals that are not the design's: a wrong address, a proxy that wants a login, a method not allowed.
inline const QString notFoundMessage =
    QStringLiteral("The power service was not found at this address (HTTP 404). Check the service address.");
// %1: the HTTP status code.
inline const QString requestRefusedMessage =
    QStringLiteral("The power service refused the request (HTTP %1).");
// A refusal of a design solved for sample size, which has no group sizes to blame; %1: the HTTP status code.
inline const QString designRefusedMessage = QStringLiteral("The power service refused the design (HTTP %1).");
inline const QString unreadableAnswerMessage =
    QStringLiteral("The power service sent an answer that could not be read. Please try again later.");
inline const QString noConnectionMessage = QStringLiteral("Please check your internet connection.");
// A service that failed or could not take the design for now: never the user's design at fault.
inline const QString busyMessage = QStringLiteral("The power service is busy. Please try again in a moment.");
// %1: the HTTP status code.
inline const QString gatewayMessage = QStringLiteral("The power service is not available (HTTP %1).");
inline const QString timedOutWaitingMessage =
    QStringLiteral("The power service stopped waiting for the design (HTTP 408). Please try again.");
inline const QString tooLargeMessage =
    QStringLiteral("The design is larger than the power service accepts (HTTP 413).");
// %1: the HTTP status code; the service's reason, when it gives one, follows after a colon.
inline const QString serviceFailedMessage =
    QStringLiteral("The power service failed (HTTP %1). Please try again later.");
inline const QString serviceFailedReasonMessage = QStringLiteral("The power service failed (HTTP %1): %2");

// A service that does not know the test sent (other than the default one): it refused the document, or
// answered it with the results of another test. %1: the test's short name ("Welch's test").
inline const QString testUnknownMessage =
    QStringLiteral("This power service cannot compute %1; the built-in power server can.");
// Follows that message when the service gave a reason; %1: the reason.
inline const QString serviceReasonMessage = QStringLiteral("The service said: %1");

// What the failed request sent, for the alerts that depend on it.
struct SentDesign {
    TestKind test = TestKind::ClassicF;
    // The built-in power server computes every test the application sends: its refusals are the design's.
    bool toBuiltInServer = true;
    // What the design solves for: a refusal without a reason blames the group sizes only solving for power.
    SolvingFor solvingFor = SolvingFor::Power;
};

// The reason a refusing service gives in its error body ({"error": "The variance must be a number above
// 0.", ...}), or none when the body holds no such text. A reason longer than maximumReasonLength
// characters is cut to that length, ending in "…".
std::optional<QString> refusalReason(const std::optional<QJsonValue>& body);
inline constexpr qsizetype maximumReasonLength = 300;

// The alert for a failed exchange, by the error and the response's status:
// - a refusal of the design, 400 or 422: "Calculation Error." with the service's reason; without one, the
//   fixed message about the smallest group size solving for power, or that the design was refused;
// - 404 (the address is wrong), 401, 403 and 405 (a login or a method the service wants): "Server Error."
//   naming the service and the status, with the service's reason when it gives one;
// - any other status from 400 to 499 but 408, 413 and 429: "Calculation Error." with the service's
//   reason, or "Server Error." that the request was refused;
// - a service that failed or was busy, a status from 500 to 599 or 408, 413, 429: "Server Error." with
//   what happened (busy for 503 and 429, not available for the gateway errors 502 and 504; a 500 or
//   another 5xx with the service's reason when it is a sentence);
// - any other status outside 200 to 299: "Server Error.", unreadable answer;
// - no network (NotConnectedToInternet): "Connection Error.";
// - an answer that came but cannot be used (not HTTP, another content type, not JSON, not a list of
//   results, too large, or a connection lost after the answer had begun): "Server Error.", unreadable
//   answer;
// - no answer within the time-out: "Server Error.", the service did not answer in time;
// - every other failure (host not found, connection refused or lost before any answer, ...):
//   "Server Error.", not reachable.
// - a Welch document refused (400 to 499 other than 401, 403, 404, 405, 408, 413 and 429) by a service
//   other than the built-in server, unless the refusal names a value of the document other than the test
//   and the variance list (a service that knows Welch's test refusing a variance or a size): "Server
//   Error.", the service does not know Welch's test, with its reason when it gives one.
// response: the head of the HTTP answer, when one had arrived.
FailureAlert failureAlert(const tk::Error& error, const std::optional<tk::HTTPURLResponse>& response,
                          const std::optional<QJsonValue>& body, const SentDesign& sent = {});

// Whether every result of a successful answer says it is of the test sent ("test" → "type"): for the
// classic F test always (older services leave it out), for Welch's test only when each result names
// "WELCH", so that the classic test's powers never pass for Welch's.
bool answersTest(const QJsonArray& results, TestKind test);
// The alert for an answer that is not of the test sent (say, Welch's for a "WELCH" document).
FailureAlert testNotComputedAlert(TestKind test);

// The alert when the built-in power server did not start, with the reason it gave.
FailureAlert builtInServerAlert(const QString& reason);

// Spreads the result objects over the plan's result slots 0 to 3 by order: a slot takes the next result
// when it is in use (a typed smallest group size when solving for power, a ticked nominal power when
// solving for sample size) and holds no record otherwise; slots left over hold none. Results beyond
// slot 3 are ignored. Solving for neither, nothing changes. The results must have passed checkAnswer.
void fillResultSlots(StudyPlan& plan, const QJsonArray& results);

} // namespace PowerExchange
