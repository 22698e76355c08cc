// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StatisticalTest.h"

#include <cstdint>
#include <vector>

namespace sorvex::power {

// What the request asks for; the path decides it.
enum class SolveFor { Power, SampleSize };

// A one-way ANOVA design as read from a study design document, all values checked.
struct AnovaDesign {
    std::vector<double> means;               // mu_i, one per group (k >= 2)
    std::vector<std::int64_t> relativeSizes; // r_i >= 1, one per group
    TestKind test = TestKind::Unirep;
    // The variances as sent. The reader always fills groupVariances, one per group in group order; for the
    // classic test, and a Welch design sending one variance, all equal to variance, which is otherwise the
    // first group's (the classic test reads variance, Welch's test groupVariances).
    double variance = 1.0;                 // sigma^2 > 0
    std::vector<double> groupVariances;    // sigma_i^2 > 0
    std::vector<double> alphas;            // 0 < alpha < 1
    std::vector<double> betaScales;        // > 0
    std::vector<double> sigmaScales;       // > 0
    std::vector<std::int64_t> sampleSizes; // smallest group sizes n (solving for power)
    std::vector<double> nominalPowers;     // target powers 0 < p < 1 (solving for sample size)

    int groups() const { return static_cast<int>(means.size()); }
};

} // namespace sorvex::power
