// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexDesignViewController.h"

#include "service/CalculationExchange.h"
#include "state/StudyPlan.h"

#include "toolkit/ActivityIndicatorView.h"
#include "toolkit/Clock.h"

// The calculation of the overview: the service layer sends the study design document and reads the
// answer into the result records of the study plan (service/CalculationExchange); the screen shows a
// progress alert, the failure's alert, or the results screen after a fixed pause. Everything here runs
// on the main thread.

namespace {

// The large spinner of the progress alert: its side, and the free space above and below it, between
// the title and the Cancel button.
constexpr qreal spinnerSide = 37;
constexpr qreal spinnerMargin = 8;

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

// The progress alert, shown from the tap until the results screen is about to open: a large white
// spinner under the title, and Cancel; dismissing it from code reaches no delegate call.
void showProgressAlert(SorvexDesignViewController* vc) {
    // Its one button, "Cancel" (Escape), stops the calculation.
    tk::AlertView* alert = plainAlert(QStringLiteral("Please wait,\ncalculating power...."), QString(), vc,
                                      SorvexDesignViewController::cancelCalculationTitle);
    alert->setAccessoryHeight(spinnerSide + 2 * spinnerMargin);
    vc->baseAlert = alert;
    alert->show();
    auto* spinner = new tk::ActivityIndicatorView(tk::ActivityIndicatorStyle::WhiteLarge, alert);
    spinner->setObjectName(QStringLiteral("progressSpinner"));
    const QPointF centre = alert->accessoryFrame().center();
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
    vc->runningRequest.clear();
    vc->beforeCalculation.reset();
    closeProgressAlert(vc);
    plainAlert(failure.title, failure.message, nullptr, QStringLiteral("OK"))->show();
    unlock(vc);
    vc->awaitingAnswer = false;
    emit vc->calculationFailed(errorCode);
    emit vc->calculationFinished(false);
}

// The answer is in the plan's result records: a fixed pause from now on, under the progress alert shown
// since the tap, and the results screen follows.
void calculationAnswered(SorvexDesignViewController* vc) {
    vc->runningRequest.clear();
    if (!vc->baseAlert) showProgressAlert(vc);
    vc->resultsPauseCall = tk::performAfterDelay(vc, SorvexDesignViewController::resultsPauseSeconds, [vc] {
        vc->resultsPauseCall = 0;
        vc->beforeCalculation.reset();
        vc->showProgressDismiss();
    });
    vc->awaitingAnswer = false;
    emit vc->calculationFinished(true);
}

} // namespace

void SorvexDesignViewController::startCalculation() {
    // One calculation at a time: until this one has ended, another tap changes nothing.
    if (calculationRunning) return;
    // The calculate button is offered only once "Power" or "Sample Size" is chosen; without a
    // service path there is nothing to send, and the screen stays as it is.
    if (PowerExchange::servicePath(plan->solvingFor).isNull()) return;

    // No second calculation and no reset while this one runs, whatever appears or disappears,
    // until the results screen is pushed or the failure's alert is shown; the progress alert shows
    // from now on.
    calculationRunning = true;
    awaitingAnswer = true;
    beforeCalculation = LastCalculation{plan->resultsSolvedFor, plan->results, plan->lastDocument};
    lockForCalculation();
    showProgressAlert(this);

    runningRequest =
        CalculationExchange::start(this, *plan, [this](const CalculationExchange::Outcome& outcome) {
            if (outcome.answered())
                calculationAnswered(this);
            else
                failWithAlert(this, *outcome.failure, outcome.errorCode);
        });
}

void SorvexDesignViewController::cancelCalculation() {
    // After the pause the results screen is on its way: there is nothing to cancel any more.
    if (!calculationRunning || !baseAlert) return;
    if (runningRequest) runningRequest->cancel();
    runningRequest.clear();
    if (resultsPauseCall) tk::Clock::instance().cancel(resultsPauseCall);
    resultsPauseCall = 0;
    // An answer that came in during the pause goes again: the last calculation is the one before.
    if (beforeCalculation) {
        plan->resultsSolvedFor = beforeCalculation->solvedFor;
        plan->results = beforeCalculation->results;
        plan->lastDocument = beforeCalculation->document;
        beforeCalculation.reset();
    }
    closeProgressAlert(this);
    unlock(this);
    awaitingAnswer = false;
    viewWillAppear(false);
    emit calculationCancelled();
    emit calculationFinished(false);
}

void SorvexDesignViewController::lockForCalculation() {
    calculateButton->setUserInteractionEnabled(false);
    resetBesideCalculateButton->setUserInteractionEnabled(false);
    view()->setUserInteractionEnabled(false);
}
