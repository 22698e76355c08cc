// SPDX-License-Identifier: GPL-3.0-or-later
#include "AncovaPower.h"

#include "FDistributions.h"
#include "SearchStart.h"
#include "server/core/DesignError.h"
#include "server/core/NumberText.h"
#include "server/core/PowerLimits.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sorvex::power {

namespace {

std::string show(double value) {
    return numberText(value);
}

} // namespace

AncovaPower::AncovaPower(const AnovaDesign& design, ComputeBudget* budget)
    : classic_(design, budget), covariates_(design.covariates), budget_(budget) {}

double AncovaPower::noncentralityPerGroupSize(double betaScale, double sigmaScale) const {
    return classic_.noncentralityPerGroupSize(betaScale, sigmaScale) / errorShare();
}

std::int64_t AncovaPower::minimumGroupSize() const {
    // df2 = n * R - k - q >= 1
    const std::int64_t needed = static_cast<std::int64_t>(groups()) + covariates_.count + 1;
    return std::max<std::int64_t>(1, (needed + relativeTotal() - 1) / relativeTotal());
}

void AncovaPower::count() {
    if (budget_) budget_->check();
    if (++evaluations_ + classic_.evaluations() > PowerLimits::maxEvaluations)
        throw DesignError(422, "The request needs more than " + std::to_string(PowerLimits::maxEvaluations) +
                                   " evaluations of the F distribution; ask for fewer results.");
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

double AncovaPower::criticalValue(double alpha, std::int64_t df2) {
    const auto key = std::make_pair(alpha, df2);
    const auto found = criticalValues_.find(key);
    if (found != criticalValues_.end()) return found->second;
    count();
    double value = -1.0;
    try {
        const boost::math::fisher_f_distribution<double, FPolicy> f(groups() - 1.0, static_cast<double>(df2));
        value = quantile(complement(f, alpha));
    } catch (const std::exception&) {
        value = -1.0;
    }
    if (!std::isfinite(value) || value < 0.0)
        throw DesignError(422, "The critical value of F(" + std::to_string(groups() - 1) + ", " +
                                   std::to_string(df2) + ") for a type I error of " + show(alpha) +
                                   " cannot be computed in double precision.");
    criticalValues_.emplace(key, value);
    return value;
}

double AncovaPower::upperTail(double df2, double noncentrality, double critical, std::int64_t total) {
    count();
    double value = -1.0;
    try {
        const boost::math::non_central_f_distribution<double, FPolicy> f(groups() - 1.0, df2, noncentrality);
        value = cdf(complement(f, critical));
    } catch (const std::exception&) {
        value = -1.0;
    }
    if (!(value >= 0.0 && value <= 1.0))
        throw DesignError(422, "The power at a total sample size of " + std::to_string(total) +
                                   " (noncentrality " + show(noncentrality) +
                                   ") cannot be computed in double precision.");
    return value;
}

// The power given B, at the noncentrality lambda0 (1 - B), as the classic test computes one.
double AncovaPower::nodePower(double alpha, double df2, double noncentrality, double critical,
                              std::int64_t total) {
    if (!(noncentrality >= PowerLimits::negligibleNoncentrality)) return alpha;
    if (noncentrality >= PowerLimits::saturatingNoncentrality) {
        if (upperTail(df2, PowerLimits::saturatingNoncentrality, critical, total) >= 1.0) return 1.0;
        if (noncentrality > PowerLimits::maxNoncentrality)
            throw DesignError(422, "The power at a total sample size of " + std::to_string(total) +
                                       " needs a noncentrality of " + show(noncentrality) +
                                       ", beyond the limit of " + show(PowerLimits::maxNoncentrality) + ".");
    }
    return upperTail(df2, noncentrality, critical, total);
}

double AncovaPower::power(double alpha, double perGroupSize, std::int64_t n) {
    const auto key = std::make_tuple(alpha, perGroupSize, n);
    const auto found = powers_.find(key);
    if (found != powers_.end()) return found->second;

    const std::int64_t total = n * relativeTotal();
    const std::int64_t df2 = total - groups() - covariates_.count;
    const double lambda0 = static_cast<double>(n) * perGroupSize;
    double result = alpha;
    if (lambda0 >= PowerLimits::negligibleNoncentrality) {
        const double critical = criticalValue(alpha, df2);
        const BetaExpectation& expectation = rule(total);
        result = 0.0;
        // The nodes rise in B, so the noncentralities fall: once a node's power is 1 the earlier ones were
        // too.
        for (std::size_t i = 0; i < expectation.nodes().size(); ++i)
            result += expectation.weights()[i] * nodePower(alpha, static_cast<double>(df2),
                                                           lambda0 * (1.0 - expectation.nodes()[i]), critical,
                                                           total);
        result = std::clamp(result, 0.0, 1.0);
    }
    powers_.emplace(key, result);
    return result;
}

std::int64_t AncovaPower::smallestGroupSize(double alpha, double perGroupSize, double target) {
    const std::int64_t lowest = minimumGroupSize();
    const std::int64_t highest = PowerLimits::maxTotalSampleSize / relativeTotal();
    const std::string limit = std::to_string(PowerLimits::maxTotalSampleSize);
    if (const auto settled = settledBeforeSearch(*this, alpha, perGroupSize, target, lowest, highest, limit))
        return *settled;

    // The fixed-covariate formula (the same noncentrality without B, on N - k df) overstates the power, so
    // its size is a little below the answer, usually by a few participants per group.
    std::int64_t start = highest;
    try {
        start = classic_.smallestGroupSize(alpha, perGroupSize, target);
    } catch (const DesignError&) {
        // Not reached within the limit even without the loss to B: the search below says so.
    }
    start = std::clamp(start, lowest, highest);

    // (lo, hi]: power(lo) < target (or lo below the smallest size), power(hi) >= target.
    std::int64_t lo, hi;
    std::int64_t step = 1;
    if (power(alpha, perGroupSize, start) >= target) {
        hi = start;
        lo = start - step;
        while (lo >= lowest && power(alpha, perGroupSize, lo) >= target) {
            hi = lo;
            step *= 2;
            lo = hi - step;
        }
        lo = std::max(lo, lowest - 1);
    } else {
        lo = start;
        hi = std::min(start + step, highest);
        while (power(alpha, perGroupSize, hi) < target) {
            if (hi == highest)
                throw DesignError(422, "No total sample size up to the limit of " + limit +
                                           " reaches a power of " + show(target) + " (at " +
                                           std::to_string(highest * relativeTotal()) + " the power is " +
                                           show(power(alpha, perGroupSize, highest)) + ").");
            lo = hi;
            step *= 2;
            hi = std::min(hi + step, highest);
        }
    }
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (power(alpha, perGroupSize, mid) >= target ? hi : lo) = mid;
    }
    return hi;
}

} // namespace sorvex::power
