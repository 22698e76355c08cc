// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "NoncentralFTest.h"
#include "PowerModel.h"
#include "WelchTestPower.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace sorvex::power {

// The power of Welch's F test of a one-way design whose groups have their own variances, and the smallest
// group size that reaches a target power. The power is the test's own (WelchTestPower: the expectation over
// the sample variances of the exact conditional power; for two groups the one-dimensional form), or with
// WelchMethod::Levy Levy's (1978) approximation, kept for comparison:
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
// The test's own power depends on the means only through the direction of mu and on lambda: the means are
// scaled so that Levy's lambda is the effect asked for (lambda / n = spread betaScale^2 / sigmaScale, and the
// test does not change when all data are scaled). With equal means it is the test's actual type I error, not
// alpha.
//
// One object answers one request (PowerModel); the F evaluation is the classic test's (NoncentralFTest).
class WelchPower : public PowerModel {
public:
    explicit WelchPower(const AnovaDesign& design, ComputeBudget* budget = nullptr);

    bool meansEqual() const override { return spread_ == 0.0L; }

    // lambda / n: the noncentrality per unit of the smallest group size. May be +inf for extreme designs.
    double noncentralityPerGroupSize(double betaScale, double sigmaScale) const override;
    // nu at smallest group size n (>= minimumGroupSize()).
    double errorDf(std::int64_t n) const;

    // The smallest n from which the power stays at or above the target. At the smallest sizes the test
    // rejects more often than alpha, and its power can fall with n before it rises (10 groups of 2: 0.32, of
    // 3: 0.22): a size that reaches the target only on that fall is not answered when the power then falls
    // below it. Beyond the fall the power grows with n, and PowerModel's monotone search answers.
    std::int64_t smallestGroupSize(double alpha, double effect, double target) override;

    // Between the table's points, with quasi-random points (more than 4 groups), the first 1024 of the
    // table's points at every size (the table takes 4096 to 16384): the same draws, so the curve still grows
    // with n, at a quarter of the cost or less.
    double curvePower(double alpha, double effect, std::int64_t n) override;

private:
    double computePower(double alpha, double noncentralityPerGroupSize, std::int64_t n) override;

    // With rule (more than 2 groups) or the two-group form (none).
    double testPower(double alpha, double noncentrality, std::int64_t n, WelchTestPower* rule);

    std::vector<long double> shares_; // w_i / W, which do not depend on n or the scales
    long double spread_ = 0.0L;       // sum((r_i / sigma_i^2) (mu_i - m)^2): lambda at n = 1, unscaled
    NoncentralFTest f_;
    WelchMethod method_;
    std::vector<double> means_;     // mu_i as sent
    std::vector<double> variances_; // sigma_i^2 as sent
    std::function<void()> check_;   // the request's budget, between conditional probabilities
    std::optional<WelchTestPower> exact_;
    std::optional<WelchTestPower> coarse_; // for the curve, with quasi-random points
};

} // namespace sorvex::power
