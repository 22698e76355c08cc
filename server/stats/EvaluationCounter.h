// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/core/ComputeBudget.h"

namespace sorvex::power {

// Counts the evaluations of a distribution that one computation makes, against the request's limit
// (PowerLimits::maxEvaluations) and its time budget, which is checked before every evaluation.
class EvaluationCounter {
public:
    // distribution names what is evaluated, in the message of the limit: "F" or "t".
    EvaluationCounter(ComputeBudget* budget, const char* distribution)
        : budget_(budget), distribution_(distribution) {}

    // Before each evaluation. Throws DesignError (422) beyond the limit or once the time is spent,
    // RequestAbandoned once the client has gone.
    void count();
    long evaluations() const { return evaluations_; }

private:
    ComputeBudget* budget_;
    const char* distribution_;
    long evaluations_ = 0;
};

} // namespace sorvex::power
