// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EvaluationCounter.h"
#include "server/core/PowerLimits.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace sorvex::power {

// The power of a test whose statistic is F(df1, df2) when the means are equal and noncentral F'(df1, df2,
// lambda) otherwise: P(F' > F_crit), F_crit the upper-alpha quantile of the central F, both Boost.Math's in
// double precision. The classic F test and Levy's approximation of Welch's are such tests; they share this
// evaluation: the count of evaluations, the tail, the critical values kept by alpha and whole error df, the
// saturation of large noncentralities and the messages when a value cannot be computed.
class NoncentralFTest {
public:
    using CriticalValues = std::map<std::pair<double, std::int64_t>, double>; // by alpha and df2

    // powerOf opens the message when a tail cannot be computed: "The power" or "The power of Welch's test".
    NoncentralFTest(double df1, EvaluationCounter& counter, std::string powerOf)
        : df1_(df1), counter_(counter), powerOf_(std::move(powerOf)) {}

    // The critical value at a whole error df, kept for later calls; at another error df, computed each time.
    // Throws DesignError (422) when it cannot be computed in double precision.
    double criticalValue(double alpha, std::int64_t df2);
    double criticalValue(double alpha, double df2);
    const CriticalValues& criticalValues() const { return criticalValues_; }

    // P(F'(df1, df2, noncentrality) > critical) at a total sample size of total (for the message).
    double upperTail(double df2, double noncentrality, double critical, std::int64_t total);

    // The power at a total sample size of total: alpha for a noncentrality too small to change it, 1 when
    // the power at PowerLimits::saturatingNoncentrality already is 1 for a larger one, a DesignError (422)
    // beyond PowerLimits::maxNoncentrality, else the tail at critical(), which gives the critical value
    // (asked only when a tail is computed).
    template <class Critical>
    double power(double alpha, double df2, double noncentrality, std::int64_t total, Critical critical);

private:
    double quantile(double alpha, double df2, const std::string& df2Text);
    double saturatedPower(double df2, double noncentrality, double critical, std::int64_t total);

    double df1_;
    EvaluationCounter& counter_;
    std::string powerOf_;
    CriticalValues criticalValues_;
};

template <class Critical>
double NoncentralFTest::power(double alpha, double df2, double noncentrality, std::int64_t total,
                              Critical critical) {
    // Equal means (or an effect too small to change the power in double precision): the test rejects with
    // probability alpha. Boost is not asked: its complement for a zero noncentrality is wrong.
    if (!(noncentrality >= PowerLimits::negligibleNoncentrality)) return alpha;
    return saturatedPower(df2, noncentrality, critical(), total);
}

} // namespace sorvex::power
