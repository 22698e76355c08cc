// SPDX-License-Identifier: GPL-3.0-or-later
#include "AncovaPower.h"

#include "server/core/PowerLimits.h"

#include <algorithm>

namespace sorvex::power {

AncovaPower::AncovaPower(const AnovaDesign& design, ComputeBudget* budget)
    : PowerModel(design, budget, "F"), classic_(design), covariates_(design.covariates),
      f_(design.groups() - 1.0, counter(), "The power") {}

double AncovaPower::noncentralityPerGroupSize(double betaScale, double sigmaScale) const {
    return classic_.noncentralityPerGroupSize(betaScale, sigmaScale) / (1.0 - covariates_.rSquared);
}

const BetaExpectation& AncovaPower::rule(std::int64_t total) {
    const auto found = rules_.find(total);
    if (found != rules_.end()) return found->second;
    const double q = covariates_.count;
    return rules_
        .emplace(total,
                 BetaExpectation(q / 2.0, (static_cast<double>(total) - 1.0 - q) / 2.0, quadratureNodes))
        .first->second;
}

double AncovaPower::computePower(double alpha, double perGroupSize, std::int64_t n) {
    const std::int64_t total = n * relativeTotal();
    const std::int64_t df2 = total - groups() - covariates_.count;
    const double lambda0 = static_cast<double>(n) * perGroupSize;
    if (!(lambda0 >= PowerLimits::negligibleNoncentrality)) return alpha;
    const BetaExpectation& expectation = rule(total);
    const double power = expectation.of([&](double b) {
        return f_.power(alpha, static_cast<double>(df2), lambda0 * (1.0 - b), total,
                        [&] { return f_.criticalValue(alpha, df2); });
    });
    return std::clamp(power, 0.0, 1.0);
}

} // namespace sorvex::power
