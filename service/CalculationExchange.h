// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PowerExchange.h"

#include "toolkit/JSONRequestOperation.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

struct StudyPlan;

// The calculation: the plan's study design document posted to the power service at the path for what
// it solves for, and the answer read into the plan's result records. The screen that asks gets the
// outcome back, typed, on the main thread.
namespace CalculationExchange {

// How a calculation ended: answered (the plan's result records hold the answer), or failed with the
// alert to show and the error's code (the URL-loading numbering of tk::URLError).
struct Outcome {
    std::optional<PowerExchange::FailureAlert> failure;
    int errorCode = 0;
    bool answered() const { return !failure.has_value(); }
};

// Builds the plan's document (the plan keeps it as lastDocument), posts it to the current power
// service (PowerServiceEndpoint::current()) and calls done once, on the main thread, unless context has
// gone first: then nothing runs. Without a service to ask (the built-in server did not start) done runs
// before start returns. The plan must solve for power or sample size, and must outlive context. Returns
// the request while it runs (none without a service): cancelling it aborts the transfer, and done does not
// run.
QPointer<tk::JSONRequestOperation> start(QObject* context, StudyPlan& plan,
                                         std::function<void(const Outcome&)> done);

} // namespace CalculationExchange
