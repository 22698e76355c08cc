// SPDX-License-Identifier: GPL-3.0-or-later
#include "EvaluationCounter.h"

#include "server/core/DesignError.h"
#include "server/core/PowerLimits.h"

#include <string>

namespace sorvex::power {

void EvaluationCounter::count() {
    if (budget_) budget_->check();
    if (++evaluations_ > PowerLimits::maxEvaluations)
        throw DesignError(422, "The request needs more than " + std::to_string(PowerLimits::maxEvaluations) +
                                   " evaluations of the " + distribution_ +
                                   " distribution; ask for fewer results.");
}

} // namespace sorvex::power
