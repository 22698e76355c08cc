// SPDX-License-Identifier: GPL-3.0-or-later
#include "WelchPower.h"

#include "FDistributions.h"
#include "PowerCurveEstimate.h"
#include "SearchStart.h"
#include "server/core/DesignError.h"
#include "server/core/NumberText.h"
#include "server/core/PowerCurveRange.h"
#include "server/core/PowerLimits.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace sorvex::power {

namespace {

std::string show(double value) {
    return numberText(value);
}

} // namespace

WelchPower::WelchPower(const AnovaDesign& design, ComputeBudget* budget)
    : relativeSizes_(design.relativeSizes), budget_(budget) {
    for (std::int64_t r : relativeSizes_)
        relativeTotal_ += r;
    // Long double's exponent range holds every product and square of doubles below, so nothing overflows
    // for any finite means and positive variances.
    std::vector<long double> weights;
    long double total = 0.0L;
    for (std::size_t i = 0; i < relativeSizes_.size(); ++i) {
        weights.push_back(static_cast<long double>(relativeSizes_[i]) /
                          static_cast<long double>(design.groupVariances[i]));
        total += weights.back();
    }
    long double weightedMean = 0.0L;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        shares_.push_back(weights[i] / total);
        weightedMean += shares_[i] * static_cast<long double>(design.means[i]);
    }
    bool allEqual = true;
    for (double mean : design.means)
        allEqual = allEqual && mean == design.means.front();
    if (allEqual) return; // exactly no effect, whatever the rounding of the weighted mean
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const long double d = static_cast<long double>(design.means[i]) - weightedMean;
        spread_ += weights[i] * d * d;
    }
}

double WelchPower::noncentralityPerGroupSize(double betaScale, double sigmaScale) const {
    const long double scale = static_cast<long double>(betaScale);
    return static_cast<double>(spread_ * scale * scale / static_cast<long double>(sigmaScale));
}

double WelchPower::errorDf(std::int64_t n) const {
    long double h = 0.0L;
    for (std::size_t i = 0; i < shares_.size(); ++i) {
        const long double other = 1.0L - shares_[i];
        h += other * other / static_cast<long double>(n * relativeSizes_[i] - 1);
    }
    const long double k = static_cast<long double>(shares_.size());
    return static_cast<double>((k * k - 1.0L) / (3.0L * h));
}

std::int64_t WelchPower::minimumGroupSize() const {
    return curve::welchMinimumGroupSize(*std::min_element(relativeSizes_.begin(), relativeSizes_.end()));
}

void WelchPower::count() {
    if (budget_) budget_->check();
    if (++evaluations_ > PowerLimits::maxEvaluations)
        throw DesignError(422, "The request needs more than " + std::to_string(PowerLimits::maxEvaluations) +
                                   " evaluations of the F distribution; ask for fewer results.");
}

double WelchPower::upperTail(double nu, double noncentrality, double critical, std::int64_t total) {
    count();
    double value = -1.0;
    try {
        const boost::math::non_central_f_distribution<double, FPolicy> f(groups() - 1.0, nu, noncentrality);
        value = cdf(complement(f, critical));
    } catch (const std::exception&) {
        value = -1.0;
    }
    if (!(value >= 0.0 && value <= 1.0))
        throw DesignError(422, "The power of Welch's test at a total sample size of " +
                                   std::to_string(total) + " (noncentrality " + show(noncentrality) +
                                   ") cannot be computed in double precision.");
    return value;
}

double WelchPower::power(double alpha, double perGroupSize, std::int64_t n) {
    const auto key = std::make_tuple(alpha, perGroupSize, n);
    const auto found = powers_.find(key);
    if (found != powers_.end()) return found->second;

    const std::int64_t total = n * relativeTotal_;
    const double noncentrality = static_cast<double>(n) * perGroupSize;
    double result = -1.0;
    if (!(noncentrality >= PowerLimits::negligibleNoncentrality)) {
        // No effect: the approximation's test rejects with probability alpha (Boost's complement for a zero
        // noncentrality is not asked, as for the classic test).
        result = alpha;
    } else {
        const double nu = errorDf(n);
        count();
        double critical = -1.0;
        try {
            const boost::math::fisher_f_distribution<double, FPolicy> f(groups() - 1.0, nu);
            critical = quantile(complement(f, alpha));
        } catch (const std::exception&) {
            critical = -1.0;
        }
        if (!std::isfinite(critical) || critical < 0.0)
            throw DesignError(422, "The critical value of F(" + std::to_string(groups() - 1) + ", " +
                                       show(nu) + ") for a type I error of " + show(alpha) +
                                       " cannot be computed in double precision.");
        if (noncentrality >= PowerLimits::saturatingNoncentrality) {
            // The power grows with the noncentrality: when it is 1 here it is 1 for the larger one too.
            if (upperTail(nu, PowerLimits::saturatingNoncentrality, critical, total) >= 1.0)
                result = 1.0;
            else if (noncentrality > PowerLimits::maxNoncentrality)
                throw DesignError(422, "The power at a total sample size of " + std::to_string(total) +
                                           " needs a noncentrality of " + show(noncentrality) +
                                           ", beyond the limit of " + show(PowerLimits::maxNoncentrality) +
                                           ".");
        }
        if (result < 0.0) result = upperTail(nu, noncentrality, critical, total);
    }
    powers_.emplace(key, result);
    return result;
}

std::int64_t WelchPower::smallestGroupSize(double alpha, double perGroupSize, double target) {
    const std::int64_t lowest = minimumGroupSize();
    const std::int64_t highest = PowerLimits::maxTotalSampleSize / relativeTotal_;
    const std::string limit = std::to_string(PowerLimits::maxTotalSampleSize);
    if (const std::optional<std::int64_t> settled =
            settledBeforeSearch(*this, alpha, perGroupSize, target, lowest, highest, limit))
        return *settled;

    // The power grows with n. The answer is in (lo, hi]: power(lo) < target <= power(hi), lowest - 1 and
    // highest + 1 standing for powers not evaluated. The powers computed for earlier targets of the same
    // alpha and effect narrow it first.
    std::int64_t lo = lowest - 1;
    std::int64_t hi = highest + 1;
    for (auto it = powers_.lower_bound(std::make_tuple(alpha, perGroupSize, lowest));
         it != powers_.end() && std::get<0>(it->first) == alpha && std::get<1>(it->first) == perGroupSize;
         ++it) {
        const std::int64_t n = std::get<2>(it->first);
        if (it->second < target)
            lo = std::max(lo, n);
        else
            hi = std::min(hi, n);
    }

    // Each size tried is where the classic test's closed-form approximation (PowerCurveEstimate), with
    // Welch's noncentrality and shifted by its error (in probits) at the last power computed, reaches the
    // target: usually one or two tries from the answer. Should it land on a settled side of the interval,
    // the size next to that side is tried, and after a few guided tries the search strides out and halves
    // the interval instead, so that a poor guide costs a few evaluations, never the answer.
    std::optional<PowerCurveEstimate> estimate;
    if (std::isfinite(perGroupSize) && perGroupSize > 0.0)
        estimate.emplace(groups(), relativeTotal_, alpha, perGroupSize);
    const double wanted = PowerCurveEstimate::normalQuantile(target);
    double offset = 0.0;
    const auto guided = [&]() -> std::optional<std::int64_t> {
        if (!estimate || !std::isfinite(offset)) return std::nullopt;
        double below = static_cast<double>(lowest);
        double above = static_cast<double>(highest);
        if (!(estimate->probit(above) + offset >= wanted)) return highest;
        if (estimate->probit(below) + offset >= wanted) return lowest;
        for (int i = 0; i < 100 && above - below > 0.5; ++i) {
            const double middle = 0.5 * (below + above);
            (estimate->probit(middle) + offset >= wanted ? above : below) = middle;
        }
        return std::clamp(static_cast<std::int64_t>(std::ceil(above)), lowest, highest);
    };
    constexpr int guidedTries = 6;
    int tries = 0;
    std::int64_t stride = 0;
    while (hi - lo > 1) {
        std::int64_t n;
        const std::optional<std::int64_t> guess = tries++ < guidedTries ? guided() : std::nullopt;
        if (guess) {
            n = std::clamp(*guess, lo + 1, hi - 1);
        } else if (hi == highest + 1) {
            stride = std::max<std::int64_t>({1, 2 * stride, lo / 8});
            n = std::min(highest, lo + stride);
        } else if (lo == lowest - 1) {
            stride = std::max<std::int64_t>({1, 2 * stride, hi / 8});
            n = std::max(lowest, hi - stride);
        } else {
            n = lo + (hi - lo) / 2;
        }
        const double p = power(alpha, perGroupSize, n);
        (p >= target ? hi : lo) = n;
        if (estimate)
            offset = PowerCurveEstimate::normalQuantile(p) - estimate->probit(static_cast<double>(n));
    }
    if (hi > highest)
        throw DesignError(422, "No total sample size up to the limit of " + limit + " reaches a power of " +
                                   show(target) + " (at " + std::to_string(highest * relativeTotal_) +
                                   " the power is " + show(power(alpha, perGroupSize, highest)) + ").");
    return hi;
}

} // namespace sorvex::power
