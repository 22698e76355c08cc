// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/core/AnovaDesign.h"
#include "server/core/ComputeBudget.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace sorvex::power {

// The power of Welch's F test of a one-way design whose groups have their own variances, by Levy's (1978)
// approximation, and the smallest group size that reaches a target power by it.
//
// With smallest group size n, group i has n_i = n * r_i participants and variance s_i = sigmaScale *
// sigma_i^2; the means are betaScale * mu_i. With w_i = n_i / s_i, W = sum(w_i) and m = sum(w_i mu_i) / W:
//   lambda = sum(w_i (mu_i - m)^2), h = sum((1 - w_i / W)^2 / (n_i - 1)), nu = (k^2 - 1) / (3 h),
//   power = P(F'(k - 1, nu, lambda) > F_crit), F_crit the upper-alpha quantile of F(k - 1, nu).
// lambda grows in proportion to n (the weights' ratios do not change with n), nu grows with n, so the power
// grows with n. With equal variances lambda is the classic test's noncentrality; only nu differs. For two
// groups this is the power of Welch's t test with Satterthwaite's degrees of freedom. Every group needs two
// participants at least (n_i - 1 > 0).
//
// One object answers one request, like OneWayAnovaPower: it keeps the powers it has computed and counts the
// distribution evaluations against the same limit and budget.
class WelchPower {
public:
    explicit WelchPower(const AnovaDesign& design, ComputeBudget* budget = nullptr);

    int groups() const { return static_cast<int>(relativeSizes_.size()); }
    std::int64_t relativeTotal() const { return relativeTotal_; }
    bool meansEqual() const { return spread_ == 0.0L; }

    // lambda / n: the noncentrality per unit of the smallest group size. May be +inf for extreme designs.
    double noncentralityPerGroupSize(double betaScale, double sigmaScale) const;
    // nu at smallest group size n (>= minimumGroupSize()).
    double errorDf(std::int64_t n) const;

    // The power at smallest group size n, which must be at least minimumGroupSize() and leave N within the
    // limit. Throws DesignError (422) when it cannot be computed in double precision or the budget is spent.
    double power(double alpha, double noncentralityPerGroupSize, std::int64_t n);

    // The smallest n >= minimumGroupSize() with power(n) >= target: power(n - 1) < target <= power(n).
    // Throws DesignError (422) when no n within the total sample size limit reaches the target.
    std::int64_t smallestGroupSize(double alpha, double noncentralityPerGroupSize, double target);

    // The smallest n that gives every group two participants.
    std::int64_t minimumGroupSize() const;

    long evaluations() const { return evaluations_; }

private:
    double upperTail(double nu, double noncentrality, double criticalValue, std::int64_t total);
    void count();

    std::vector<std::int64_t> relativeSizes_;
    std::int64_t relativeTotal_ = 0;
    std::vector<long double> shares_; // w_i / W, which do not depend on n or the scales
    long double spread_ = 0.0L;       // sum((r_i / sigma_i^2) (mu_i - m)^2): lambda at n = 1, unscaled
    long evaluations_ = 0;
    ComputeBudget* budget_;
    std::map<std::tuple<double, double, std::int64_t>, double> powers_; // by alpha, effect and n
};

} // namespace sorvex::power
