#include "SorvexDesignViewController.h"

#include "service/PowerExchange.h"
#include "service/PowerServiceEndpoint.h"
#include "service/StudyDesignDocument.h"
#include "state/DesignState.h"

#include "toolkit/ActivityIndicatorView.h"
#include "toolkit/Clock.h"
#include "toolkit/JSONRequestOperation.h"
#include "toolkit/Log.h"

// The calculation of the overview: the study design document goes to the power service, the
// answer into the result slots of the design state, and the results screen follows a fixed pause
// under a progress alert. Everything here runs on the main thread; only the request operation
// works elsewhere.

namespace {

const QString requestFailed = QStringLiteral("Request failed");

// Unlocks the screen after a failed exchange; the design can be sent again at once.
void unlock(SorvexDesignViewController* vc) {
    vc->calculationRunning = false;
    vc->calculateButton->setUserInteractionEnabled(true);
    vc->calculateButton->setHighlighted(true);
    vc->reset2Button->setUserInteractionEnabled(true);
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
    // The large spinner is 37 points square, centred at half the alert's width, 40 points above
    // its bottom edge.
    auto* spinner = new tk::ActivityIndicatorView(tk::ActivityIndicatorStyle::WhiteLarge, alert);
    spinner->setObjectName(QStringLiteral("progressSpinner"));
    const QPointF centre(alert->size().width() / 2, alert->size().height() - 40);
    spinner->setCenter(centre);
    spinner->setFrame(QRectF(centre - QPointF(18.5, 18.5), QSizeF(37, 37)));
    alert->addSubview(spinner);
    spinner->startAnimating();
}

void closeProgressAlert(SorvexDesignViewController* vc) {
    if (vc->baseAlert) vc->baseAlert->dismissWithClickedButtonIndexAnimated(0, false);
    vc->baseAlert.clear();
}

// Every failure ends the calculation the same way: the progress alert goes, the failure's alert
// comes, and the screen takes touches again.
void failWithAlert(SorvexDesignViewController* vc, const PowerExchange::FailureAlert& failure) {
    vc->appDelegate->resultsResponse = requestFailed;
    closeProgressAlert(vc);
    plainAlert(failure.title, failure.message, nullptr, QStringLiteral("OK"))->show();
    unlock(vc);
}

void exchangeFailed(SorvexDesignViewController* vc, const tk::Error& error,
                    const std::optional<tk::HTTPURLResponse>& response,
                    const std::optional<QJsonValue>& body) {
    tk::NSLog(QStringLiteral("Request failed: %1").arg(error.localizedDescription()));
    tk::NSLog(QStringLiteral("code:%1").arg(error.code()));
    if (error.domain() == tk::Error::urlErrorDomain() && error.code() == tk::URLError::BadServerResponse)
        tk::NSLog(QStringLiteral("sample size too large"));
    failWithAlert(vc, PowerExchange::failureAlert(error, response, body));
}

void exchangeSucceeded(SorvexDesignViewController* vc, const tk::HTTPURLResponse& response,
                       const std::optional<QJsonValue>& json) {
    DesignState& state = *vc->appDelegate;
    // An answer that is not a list of results must not pass for results: it fails instead, and the
    // result slots keep what they held.
    if (const std::optional<tk::Error> error = PowerExchange::checkAnswer(json, state.solvingFor)) {
        exchangeFailed(vc, *error, response, json);
        return;
    }
    tk::NSLog(QStringLiteral("Request succeeded"));
    tk::NSLog(QStringLiteral("Returned JSON is: %1").arg(json ? logText(*json) : logText(QJsonValue::Null)));
    state.resultsResponse = QStringLiteral("Request succeeded");
    PowerExchange::fillResultSlots(state, json->toArray());
    tk::NSLog(QStringLiteral("out from JSON"));

    // A fixed pause from the answer on, under the progress alert shown since the tap.
    if (!vc->baseAlert) showProgressAlert(vc);
    tk::performAfterDelay(vc, 4.0, [vc] { vc->showProgressDismiss(); });
}

} // namespace

void SorvexDesignViewController::createJSON() {
    // One calculation at a time: until this one has ended, another tap changes nothing.
    if (calculationRunning) return;
    // The calculate button is offered only once "Power" or "Sample Size" is chosen; without a
    // service path there is nothing to send, and the screen stays as it is.
    const QString path = PowerExchange::servicePath(appDelegate->solvingFor);
    if (path.isNull()) return;

    // 1. No second calculation and no reset while this one runs, whatever appears or disappears,
    // until the results screen is pushed or the failure's alert is shown; the progress alert shows
    // from now on.
    calculationRunning = true;
    lockForCalculation();
    showProgressAlert(this);

    // 2. The path by what is solved for.
    tk::NSLog(PowerExchange::pathLogLine(appDelegate->solvingFor));

    // 3. The document, kept in the design state; its bytes are the body.
    const QByteArray body = createStudyDesignDocument(*appDelegate);

    // Without a base address there is no service to ask: the built-in server did not start.
    const PowerServiceEndpoint* service = PowerServiceEndpoint::current();
    if (!service || service->baseAddress().isEmpty()) {
        const QString reason = service && !service->startError().isEmpty()
                                   ? service->startError()
                                   : QStringLiteral("no power service is set up");
        tk::NSLog(QStringLiteral("Request failed: the built-in power server did not start: %1").arg(reason));
        tk::NSLog(QStringLiteral("code:%1").arg(int(tk::URLError::CannotConnectToHost)));
        failWithAlert(this, PowerExchange::builtInServerAlert(reason));
        return;
    }

    // 4. The request.
    const tk::URLRequest request =
        PowerExchange::serviceRequest(service->baseAddress(), path, body, service->timeoutInterval());

    // 5. Sent off the main thread; one of the handlers follows on the main thread. The operation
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
    reset2Button->setUserInteractionEnabled(false);
    view()->setUserInteractionEnabled(false);
}
