// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "NoncentralFTest.h"
#include "PowerModel.h"

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace sorvex::power {

class PowerCurveEstimate;

// The conditional power of the overall F test of a one-way ANOVA, and the smallest group size that reaches a
// target power.
//
// With smallest group size n, group i has n * r_i participants, N = n * sum(r_i), df1 = k - 1, df2 = N - k
// and the noncentrality is lambda = n * c, where c = betaScale^2 * sum(r_i * (mu_i - mu)^2) / (sigmaScale *
// sigma^2) and mu is the mean weighted by the relative sizes. The power is P(F'(df1, df2, lambda) > F_crit),
// F_crit being the upper-alpha quantile of the central F(df1, df2). Both distributions are Boost.Math's.
//
// One object answers one request (PowerModel): it keeps the critical values and powers it has computed, and
// counts the distribution evaluations against the request's budget (NoncentralFTest).
class OneWayAnovaPower : public PowerModel {
public:
    explicit OneWayAnovaPower(const AnovaDesign& design, ComputeBudget* budget = nullptr);

    bool meansEqual() const override { return scaledSpread_ == 0.0; }

    // c above: the noncentrality per unit of the smallest group size. May be +inf for extreme designs.
    double noncentralityPerGroupSize(double betaScale, double sigmaScale) const override;

    // The smallest n >= 1 with df2 >= 1 and power(n) >= target: power(n - 1) < target <= power(n).
    // Each evaluation is at a whole n and also narrows the answer down; where to evaluate next comes from a
    // closed-form approximation of the power curve (PowerCurveEstimate) corrected by the powers already
    // known for this alpha and effect, those of earlier targets included. Where a critical value of a nearby
    // n is known, the tail at it bounds the power at n with one evaluation instead of two (the critical
    // value falls as df2 grows): usually one critical value and two tails per target. The answer is the one
    // exact powers give. Throws DesignError (422) when no n within the total sample size limit reaches the
    // target, for example when the means are equal and target > alpha.
    std::int64_t smallestGroupSize(double alpha, double noncentralityPerGroupSize, double target) override;

private:
    // The power at smallest group size n (df2 >= 1).
    double computePower(double alpha, double noncentralityPerGroupSize, std::int64_t n) override;

    // A power (or a bound of it, see PowerBounds) on the curve of one alpha and effect, and how far the
    // approximation is from it (in probits; NaN where the power is 0 or 1 and has no probit).
    struct CurvePoint {
        std::int64_t n;
        double power;
        double offset;
        bool exact; // else a tail at another n's critical value, which only guides
    };
    using Curve = std::vector<CurvePoint>; // sorted by n

    // What is known of power(n) without its own critical value: bounds from tails at the critical value of
    // another error df (see boundingDf2()).
    struct PowerBounds {
        double lower = 0.0;
        double upper = 1.0;
        std::int64_t df2 = 0;      // the largest error df the bounds rest on, which sets their margin
        std::int64_t lowerDf2 = 0; // the error df of the critical value each bound was taken at
        std::int64_t upperDf2 = 0;
    };

    // Whether the bounds show power(n) >= target (true) or < target (false), by more than their margin.
    static std::optional<bool> decides(const PowerBounds& bounds, double target);
    double curvePower(Curve& curve, const PowerCurveEstimate& estimate, double alpha, double perGroupSize,
                      std::int64_t n);
    // Whether power(n) >= target, settled by the cheapest means that decide it: a power or bounds known
    // already; when the search predicts the outcome (the corrected approximation's probit at n less the
    // target's), a tail at the critical value of another n that can prove it (one evaluation); else the
    // exact power (two). None when a bound did not decide but says the prediction was wrong: the guide then
    // has a new point to go by.
    std::optional<bool> reaches(Curve& curve, const PowerCurveEstimate& estimate, double alpha,
                                double perGroupSize, std::int64_t n, double target,
                                std::optional<double> predictedExcess);
    // The error df of the nearest critical value computed for this alpha on one side of n's own: below it
    // (a larger critical value, so its tail is a lower bound of the power) or above it (an upper bound).
    // None when there is none or bounds do not apply to n.
    std::optional<std::int64_t> boundingDf2(double alpha, double perGroupSize, std::int64_t n,
                                            bool lowerBound) const;
    // Adds a point to the curve, its offset from the approximation's probit there, unless the curve has an
    // exact one at n already.
    void addToCurve(Curve& curve, double approximation, std::int64_t n, double value, bool exact);

    double variance_;
    double scaledSpread_; // sum(r_i * (m_i - m)^2) for the means scaled by 2^-meanExponent_
    int meanExponent_;
    NoncentralFTest f_;
    std::map<std::pair<double, double>, Curve> curves_; // by alpha and noncentrality per group size
    std::map<std::tuple<double, double, std::int64_t>, PowerBounds> bounds_; // by alpha, effect and n
};

} // namespace sorvex::power
