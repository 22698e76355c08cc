// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerModel.h"

#include "PowerCurveEstimate.h"
#include "SearchStart.h"
#include "server/core/DesignError.h"
#include "server/core/NumberText.h"
#include "server/core/PowerLimits.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace sorvex::power {

PowerModel::PowerModel(const AnovaDesign& design, ComputeBudget* budget, const char* distribution)
    : test_(statisticalTest(design.test)), relativeSizes_(design.relativeSizes),
      counter_(budget, distribution) {
    for (std::int64_t r : relativeSizes_)
        relativeTotal_ += r;
    minimumGroupSize_ = leastGroupSize(test_, relativeSizes_, design.covariates.count);
}

double PowerModel::power(double alpha, double effect, std::int64_t n) {
    const auto key = std::make_tuple(alpha, effect, n);
    const auto found = powers_.find(key);
    if (found != powers_.end()) return found->second;
    const double result = computePower(alpha, effect, n);
    powers_.emplace(key, result);
    return result;
}

std::int64_t PowerModel::smallestGroupSize(double alpha, double effect, double target) {
    return monotoneGroupSize(alpha, effect, target);
}

std::int64_t PowerModel::monotoneGroupSize(double alpha, double perGroupSize, double target,
                                           std::int64_t from) {
    const std::int64_t lowest = std::max(minimumGroupSize(), from);
    const std::int64_t highest = maximumGroupSize();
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

    // Each size tried is where the classic test's closed-form approximation (PowerCurveEstimate), with the
    // model's effect as its noncentrality and shifted by its error (in probits) at the last power computed,
    // reaches the target: usually one or two tries from the answer. Should it land on a settled side of the
    // interval, the size next to that side is tried, and after a few guided tries the search strides out and
    // halves the interval instead, so that a poor guide costs a few evaluations, never the answer.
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
                                   numberText(target) + " (at " + std::to_string(highest * relativeTotal_) +
                                   " the power is " + numberText(power(alpha, perGroupSize, highest)) + ").");
    return hi;
}

} // namespace sorvex::power
