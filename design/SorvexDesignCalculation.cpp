#include "SorvexDesignViewController.h"

#include "service/PowerServiceEndpoint.h"
#include "state/DesignState.h"
#include "service/PowerExchange.h"
#include "service/StudyDesignDocument.h"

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

void showAlert(const QString& title, const QString& message) {
    plainAlert(title, message, nullptr, QStringLiteral("OK"))->show();
}

void exchangeFailed(SorvexDesignViewController* vc, const tk::Error& error) {
    tk::NSLog(QStringLiteral("Request failed: %1").arg(error.localizedDescription()));
    tk::NSLog(QStringLiteral("code:%1").arg(error.code()));
    switch (error.code()) {
    case tk::URLError::BadServerResponse:
        tk::NSLog(QStringLiteral("sample size too large"));
        vc->appDelegate->resultsResponse = requestFailed;
        showAlert(QStringLiteral("Calculation Error."),
                  QStringLiteral("Smallest group size too large. Please try another value."));
        break;
    case tk::URLError::CannotFindHost:
        vc->appDelegate->resultsResponse = requestFailed;
        showAlert(QStringLiteral("Server Error."), QStringLiteral("Server not reachable. Please try again."));
        break;
    case tk::URLError::NotConnectedToInternet:
        vc->appDelegate->resultsResponse = requestFailed;
        showAlert(QStringLiteral("Connection Error."),
                  QStringLiteral("Please check your internet connection."));
        break;
    default:
        break;
    }
    unlock(vc);
}

void exchangeSucceeded(SorvexDesignViewController* vc, const std::optional<QJsonValue>& json) {
    DesignState& state = *vc->appDelegate;
    // An answer that is not a list of results must not pass for results: it fails instead, and the
    // result slots keep what they held.
    if (const std::optional<tk::Error> error = PowerExchange::checkAnswer(json, state.solvingFor)) {
        exchangeFailed(vc, *error);
        return;
    }
    tk::NSLog(QStringLiteral("Request succeeded"));
    tk::NSLog(QStringLiteral("Returned JSON is: %1").arg(json ? logText(*json) : logText(QJsonValue::Null)));
    state.resultsResponse = QStringLiteral("Request succeeded");
    // An empty body is an empty list: every slot is marked not used.
    PowerExchange::fillResultSlots(state, json ? json->toArray() : QJsonArray());
    tk::NSLog(QStringLiteral("out from JSON"));

    // A fixed pause under a progress alert without buttons; dismissing it from code reaches no
    // delegate call.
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
    tk::performAfterDelay(vc, 4.0, [vc] { vc->showProgressDismiss(); });
}

} // namespace

void SorvexDesignViewController::createJSON() {
    // The calculate button is offered only once "Power" or "Sample Size" is chosen; without a
    // service path there is nothing to send, and the screen stays as it is.
    const QString path = PowerExchange::servicePath(appDelegate->solvingFor);
    if (path.isNull()) return;

    // 1. No second calculation and no reset while this one runs.
    calculateButton->setUserInteractionEnabled(false);
    reset2Button->setUserInteractionEnabled(false);
    view()->setUserInteractionEnabled(false);

    // 2. The path by what is solved for.
    tk::NSLog(PowerExchange::pathLogLine(appDelegate->solvingFor));

    // 3. The document, kept in the design state; its bytes are the body.
    const QByteArray body = createStudyDesignDocument(*appDelegate);

    // 4. The request.
    const PowerServiceEndpoint* service = PowerServiceEndpoint::current();
    const tk::URLRequest request = PowerExchange::serviceRequest(
        service ? service->baseAddress() : QString(), path, body,
        service ? service->timeoutInterval() : tk::URLRequest::DefaultTimeoutInterval);

    // 5. Sent off the main thread; one of the handlers follows on the main thread. The operation
    // is bound to this screen: should the screen go first, no handler runs.
    auto* operation = new tk::JSONRequestOperation(
        request,
        [this](const tk::URLRequest&, const tk::HTTPURLResponse&, const std::optional<QJsonValue>& json) {
            exchangeSucceeded(this, json);
        },
        [this](const tk::URLRequest&, const std::optional<tk::HTTPURLResponse>&, const tk::Error& error,
               const std::optional<QJsonValue>&) { exchangeFailed(this, error); },
        this);
    operation->start();
}
