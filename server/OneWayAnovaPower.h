#pragma once

#include "AnovaDesign.h"
#include "ComputeBudget.h"

#include <cstdint>
#include <map>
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
// One object answers one request: it keeps the critical values and powers it has computed, and counts the
// distribution evaluations against the request's budget; every evaluation also checks the time budget, when
// one is given.
class OneWayAnovaPower {
public:
    explicit OneWayAnovaPower(const AnovaDesign& design, ComputeBudget* budget = nullptr);

    int groups() const { return groups_; }
    std::int64_t relativeTotal() const { return relativeTotal_; }
    bool meansEqual() const { return scaledSpread_ == 0.0; }

    // c above: the noncentrality per unit of the smallest group size. May be +inf for extreme designs.
    double noncentralityPerGroupSize(double betaScale, double sigmaScale) const;

    // The power at smallest group size n, which must leave df2 >= 1 and N within the limit.
    // Throws DesignError (422) when it cannot be computed in double precision or the budget is spent.
    double power(double alpha, double noncentralityPerGroupSize, std::int64_t n);

    // The smallest n >= 1 with df2 >= 1 and power(n) >= target: power(n - 1) < target <= power(n).
    // Each exact power is at a whole n and also narrows the answer down; where to evaluate next comes from a
    // closed-form approximation of the power curve (PowerCurveEstimate) corrected by the exact powers already
    // known for this alpha and effect, those of earlier targets included. Usually two or three powers per
    // target. Throws DesignError (422) when no n within the total sample size limit reaches the target, for
    // example when the means are equal and target > alpha.
    std::int64_t smallestGroupSize(double alpha, double noncentralityPerGroupSize, double target);

    // The smallest n with df2 >= 1.
    std::int64_t minimumGroupSize() const;

    long evaluations() const { return evaluations_; }

private:
    // An exact power on the curve of one alpha and effect, and how far the approximation is from it (in
    // probits; NaN where the power is 0 or 1 and has no probit).
    struct CurvePoint {
        std::int64_t n;
        double power;
        double offset;
    };
    using Curve = std::vector<CurvePoint>; // sorted by n

    double curvePower(Curve& curve, const PowerCurveEstimate& estimate, double alpha, double perGroupSize,
                      std::int64_t n);
    double criticalValue(double alpha, std::int64_t df2);
    double upperTail(double df2, double noncentrality, double criticalValue, std::int64_t total);
    void count();

    int groups_;
    std::int64_t relativeTotal_;
    double variance_;
    double scaledSpread_; // sum(r_i * (m_i - m)^2) for the means scaled by 2^-meanExponent_
    int meanExponent_;
    long evaluations_ = 0;
    ComputeBudget* budget_;
    std::map<std::pair<double, std::int64_t>, double> criticalValues_;
    std::map<std::tuple<double, double, std::int64_t>, double> powers_;
    std::map<std::pair<double, double>, Curve> curves_; // by alpha and noncentrality per group size
};

} // namespace sorvex::power
