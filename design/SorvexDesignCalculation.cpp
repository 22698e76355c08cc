// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexDesignViewController.h"

#include "DesignLog.h"

#include "service/PowerExchange.h"
#include "service/PowerServiceEndpoint.h"
#include "service/StudyDesignDocument.h"
#include "state/StudyPlan.h"

#include "toolkit/ActivityIndicatorView.h"
#include "toolkit/Clock.h"
#include "toolkit/JSONRequestOperation.h"

// The calculation of the overview: the study design document goes to the power service, the
// answer into the result records of the study plan, and the results screen follows a fixed pause
// under a progress alert. Everything here runs on the main thread; only the request operation
// works elsewhere.

namespace {

// The large spinner of the progress alert: its side, and how far above the alert's bottom edge its
// centre sits.
constexpr qreal spinnerSide = 37;
constexpr qreal spinnerCentreAboveBottom = 40;

// Unlocks the screen after a failed exchange; the design can be sent again at once.
void unlock(SorvexDesignViewController* vc) {
    vc->calculationRunning = false;
    vc->calculateButton->setUserInteractionEnabled(true);
    vc->calculateButton->setHighlighted(true);
    vc->resetBesideCalculateButton->setUserInteractionEnabled(true);
    vc->view()->setUserInteractionEnabled(true);
}

// An alert is drawn on its own background; it adds none.
tk::AlertView* plainAlert(const QString& title, const QString& message, tk::AlertViewDelegate* delegate,
                          const QString& cancelButtonTitle) {
    auto* alert = new tk::AlertView(title, message, delegate, cancelButtonTitle);
    alert->setBackgroundColor(Qt::transparent);
    return alert;
}

// The progress alert, shown from the tap until the results screen is about to open: no buttons, a
// large white spinner; dismissing it from code reaches no delegate call.
void showProgressAlert(SorvexDesignViewController* vc) {
    tk::AlertView* alert =
        plainAlert(QStringLiteral("Please wait,\ncalculating power...."), QString(), vc, QString());
    vc->baseAlert = alert;
    alert->show();
    auto* spinner = new tk::ActivityIndicatorView(tk::ActivityIndicatorStyle::WhiteLarge, alert);
    spinner->setObjectName(QStringLiteral("progressSpinner"));
    const QPointF centre(alert->size().width() / 2, alert->size().height() - spinnerCentreAboveBottom);
    spinner->setCenter(centre);
    spinner->setFrame(
        QRectF(centre - QPointF(spinnerSide / 2, spinnerSide / 2), QSizeF(spinnerSide, spinnerSide)));
    alert->addSubview(spinner);
    spinner->startAnimating();
}

void closeProgressAlert(SorvexDesignViewController* vc) {
    if (vc->baseAlert) vc->baseAlert->dismissWithClickedButtonIndexAnimated(0, false);
    vc->baseAlert.clear();
}

// Every failure ends the calculation the same way: the progress alert goes, the failure's alert
// comes, and the screen takes touches again.
void failWithAlert(SorvexDesignViewController* vc, const PowerExchange::FailureAlert& failure,
                   int errorCode) {
    closeProgressAlert(vc);
    plainAlert(failure.title, failure.message, nullptr, QStringLiteral("OK"))->show();
    unlock(vc);
    vc->awaitingAnswer = false;
    emit vc->calculationFailed(errorCode);
    emit vc->calculationFinished(false);
}

void exchangeFailed(SorvexDesignViewController* vc, const tk::Error& error,
                    const std::optional<tk::HTTPURLResponse>& response,
                    const std::optional<QJsonValue>& body) {
    qCWarning(lcDesign).noquote() << QStringLiteral("Request failed: %1").arg(error.localizedDescription());
    qCDebug(lcDesign, "code:%d", int(error.code()));
    if (error.domain() == tk::Error::urlErrorDomain() && error.code() == tk::URLError::BadServerResponse)
        qCDebug(lcDesign, "sample size too large");
    const PowerServiceEndpoint* service = PowerServiceEndpoint::current();
    const PowerExchange::SentDesign sent{vc->plan->test, service && service->usesBuiltInServer(),
                                         vc->plan->solvingFor};
    failWithAlert(vc, PowerExchange::failureAlert(error, response, body, sent), error.code());
}

void exchangeSucceeded(SorvexDesignViewController* vc, const tk::HTTPURLResponse& response,
                       const std::optional<QJsonValue>& json) {
    StudyPlan& plan = *vc->plan;
    // An answer that is not a list of results must not pass for results: it fails instead, and the
    // result records stay what they were.
    if (const std::optional<tk::Error> error = PowerExchange::checkAnswer(json, plan)) {
        exchangeFailed(vc, *error, response, json);
        return;
    }
    // A service that ignored the test must not have its classic powers shown as Welch's.
    if (!PowerExchange::answersTest(json->toArray(), plan.test)) {
        qCWarning(lcDesign, "Request failed: the answer is not of the test sent");
        failWithAlert(vc, PowerExchange::welchNotComputedAlert(), int(tk::URLError::CannotParseResponse));
        return;
    }
    qCDebug(lcDesign, "Request succeeded");
    if (lcDesign().isDebugEnabled())
        qCDebug(lcDesign).noquote()
            << QStringLiteral("Returned JSON is: %1").arg(json ? logText(*json) : logText(QJsonValue::Null));
    PowerExchange::fillResultSlots(plan, json->toArray());
    qCDebug(lcDesign, "out from JSON");

    // A fixed pause from the answer on, under the progress alert shown since the tap.
    if (!vc->baseAlert) showProgressAlert(vc);
    tk::performAfterDelay(vc, SorvexDesignViewController::resultsPauseSeconds,
                          [vc] { vc->showProgressDismiss(); });
    vc->awaitingAnswer = false;
    emit vc->calculationFinished(true);
}

} // namespace

void SorvexDesignViewController::startCalculation() {
    // One calculation at a time: until this one has ended, another tap changes nothing.
    if (calculationRunning) return;
    // The calculate button is offered only once "Power" or "Sample Size" is chosen; without a
    // service path there is nothing to send, and the screen stays as it is.
    const QString path = PowerExchange::servicePath(plan->solvingFor);
    if (path.isNull()) return;

    // No second calculation and no reset while this one runs, whatever appears or disappears,
    // until the results screen is pushed or the failure's alert is shown; the progress alert shows
    // from now on.
    calculationRunning = true;
    awaitingAnswer = true;
    lockForCalculation();
    showProgressAlert(this);

    qCDebug(lcDesign).noquote() << PowerExchange::pathLogLine(plan->solvingFor);
    const QByteArray body = createStudyDesignDocument(*plan);

    // Without a base address there is no service to ask: the built-in server did not start.
    const PowerServiceEndpoint* service = PowerServiceEndpoint::current();
    if (!service || service->baseAddress().isEmpty()) {
        const QString reason = service && !service->startError().isEmpty()
                                   ? service->startError()
                                   : QStringLiteral("no power service is set up");
        qCWarning(lcDesign).noquote()
            << QStringLiteral("Request failed: the built-in power server did not start: %1").arg(reason);
        qCDebug(lcDesign, "code:%d", int(tk::URLError::CannotConnectToHost));
        failWithAlert(this, PowerExchange::builtInServerAlert(reason),
                      int(tk::URLError::CannotConnectToHost));
        return;
    }

    const tk::URLRequest request =
        PowerExchange::serviceRequest(service->baseAddress(), path, body, service->timeoutInterval());

    // Sent off the main thread; one of the handlers follows on the main thread. The operation
    // is bound to this screen: should the screen go first, no handler runs.
    auto* operation = new tk::JSONRequestOperation(
        request,
        [this](const tk::URLRequest&, const tk::HTTPURLResponse& response,
               const std::optional<QJsonValue>& json) { exchangeSucceeded(this, response, json); },
        [this](const tk::URLRequest&, const std::optional<tk::HTTPURLResponse>& response,
               const tk::Error& error,
               const std::optional<QJsonValue>& json) { exchangeFailed(this, error, response, json); },
        this);
    operation->start();
}

void SorvexDesignViewController::lockForCalculation() {
    calculateButton->setUserInteractionEnabled(false);
    resetBesideCalculateButton->setUserInteractionEnabled(false);
    view()->setUserInteractionEnabled(false);
}
