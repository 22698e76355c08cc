// SPDX-License-Identifier: GPL-3.0-or-later
#include "CalculationExchange.h"

#include "PowerServiceEndpoint.h"
#include "ServiceLog.h"
#include "StudyDesignDocument.h"

#include "state/StudyPlan.h"

#include "toolkit/JSONRequestOperation.h"

namespace CalculationExchange {

namespace {

Outcome failedWith(const PowerExchange::FailureAlert& alert, int errorCode) {
    return {alert, errorCode};
}

Outcome exchangeFailed(TestKind sent, SolvingFor solvingFor, const tk::Error& error,
                       const std::optional<tk::HTTPURLResponse>& response,
                       const std::optional<QJsonValue>& body) {
    qCWarning(lcService).noquote() << QStringLiteral("Request failed: %1").arg(error.localizedDescription());
    qCDebug(lcService, "code:%d", int(error.code()));
    if (error.domain() == tk::Error::urlErrorDomain() && error.code() == tk::URLError::BadServerResponse)
        qCDebug(lcService, "sample size too large");
    const PowerServiceEndpoint* service = PowerServiceEndpoint::current();
    const PowerExchange::SentDesign design{sent, service && service->usesBuiltInServer(), solvingFor};
    return failedWith(PowerExchange::failureAlert(error, response, body, design), error.code());
}

Outcome exchangeSucceeded(StudyPlan& plan, const tk::HTTPURLResponse& response,
                          const std::optional<QJsonValue>& json) {
    // An answer that is not a list of results must not pass for results: it fails instead, and the
    // result records stay what they were.
    if (const std::optional<tk::Error> error = PowerExchange::checkAnswer(json, plan))
        return exchangeFailed(plan.test, plan.solvingFor, *error, response, json);
    // A service that ignored the test must not have another test's powers shown as this one's.
    if (!PowerExchange::answersTest(json->toArray(), plan.test)) {
        qCWarning(lcService, "Request failed: the answer is not of the test sent");
        return failedWith(PowerExchange::testNotComputedAlert(plan.test),
                          int(tk::URLError::CannotParseResponse));
    }
    qCDebug(lcService, "Request succeeded");
    if (lcService().isDebugEnabled())
        qCDebug(lcService).noquote() << QStringLiteral("Returned JSON is: %1").arg(logText(*json));
    PowerExchange::fillResultSlots(plan, json->toArray());
    qCDebug(lcService, "out from JSON");
    return {};
}

} // namespace

QPointer<tk::JSONRequestOperation> start(QObject* context, StudyPlan& plan,
                                         std::function<void(const Outcome&)> done) {
    const QString path = PowerExchange::servicePath(plan.solvingFor);
    qCDebug(lcService).noquote() << PowerExchange::pathLogLine(plan.solvingFor);
    const QByteArray body = createStudyDesignDocument(plan);

    // Without a base address there is no service to ask: the built-in server did not start.
    const PowerServiceEndpoint* service = PowerServiceEndpoint::current();
    if (!service || service->baseAddress().isEmpty()) {
        const QString reason = service && !service->startError().isEmpty()
                                   ? service->startError()
                                   : QStringLiteral("no power service is set up");
        qCWarning(lcService).noquote()
            << QStringLiteral("Request failed: the built-in power server did not start: %1").arg(reason);
        qCDebug(lcService, "code:%d", int(tk::URLError::CannotConnectToHost));
        done(failedWith(PowerExchange::builtInServerAlert(reason), int(tk::URLError::CannotConnectToHost)));
        return nullptr;
    }

    const tk::URLRequest request =
        PowerExchange::serviceRequest(service->baseAddress(), path, body, service->timeoutInterval());
    // Sent off the main thread; one of the handlers follows on the main thread. The operation is bound to
    // context: should it go first, no handler runs.
    StudyPlan* answered = &plan;
    const TestKind sent = plan.test;
    const SolvingFor solvingFor = plan.solvingFor;
    auto* operation = new tk::JSONRequestOperation(
        request,
        [answered, done](const tk::URLRequest&, const tk::HTTPURLResponse& response,
                         const std::optional<QJsonValue>& json) {
            done(exchangeSucceeded(*answered, response, json));
        },
        [sent, solvingFor, done](const tk::URLRequest&, const std::optional<tk::HTTPURLResponse>& response,
                                 const tk::Error& error, const std::optional<QJsonValue>& json) {
            done(exchangeFailed(sent, solvingFor, error, response, json));
        },
        context);
    operation->start();
    return operation;
}

} // namespace CalculationExchange
