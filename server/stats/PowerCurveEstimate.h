// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace sorvex::power {

// A closed-form approximation of the power of the one-way ANOVA F test as a smooth function of a continuous
// smallest group size n. It guides the sample-size search to the exact boundary; it never answers: every
// answer is confirmed with the exact distributions.
//
// The central F quantile comes from Wilson and Hilferty's cube-root normal approximation of both chi-squares
// (Paulson), the noncentral chi-square from Sankaran's power transform to a normal. Its error is about 0.02
// probits and changes slowly with n, so that a few exact powers correct it well enough to land on the exact
// boundary (the search in OneWayAnovaPower). The result is given on the probit scale, where the power curve
// is close to a straight line in the square root of the noncentrality and the approximation's error changes
// slowly with n.
class PowerCurveEstimate {
public:
    PowerCurveEstimate(int groups, std::int64_t relativeTotal, double alpha,
                       double noncentralityPerGroupSize);

    // The smallest continuous n with at least one error degree of freedom.
    double lowestSize() const;

    // The approximate power at the continuous smallest group size n > lowestSize(), as a standard normal
    // quantile: the power is about Phi(probit(n)).
    double probit(double n) const;
    // The same with the critical value of another error df, criticalDf2, in place of n's own: what a tail at
    // that critical value gives, approximately.
    double probit(double n, double criticalDf2) const;

    // The standard normal quantile Phi^-1(p) for 0 < p < 1, to about 1e-15 relative (+-inf at 0 and 1).
    static double normalQuantile(double p);

private:
    double df1_;
    double relativeTotal_;
    double groups_;
    double upperAlphaQuantile_;
    double perGroupSize_;
};

} // namespace sorvex::power
