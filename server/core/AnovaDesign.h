// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StatisticalTest.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvex::power {

// What the request asks for; the path decides it.
enum class SolveFor { Power, SampleSize };

// Covariates measured before the study (an analysis of covariance): how many, and the share of the
// within-group variance of the response they explain together. None by default.
struct Covariates {
    static constexpr int maxCount = 5;
    static constexpr double maxRSquared = 0.95;

    int count = 0;         // q, 0 to maxCount
    double rSquared = 0.0; // R^2, 0 to maxRSquared
};

// A planned contrast of the group means, psi = sum(c_i mu_i) with sum(c_i) = 0.
struct Contrast {
    static constexpr std::size_t maxContrasts = 10; // in one design

    std::string name;
    std::vector<double> coefficients; // c_i, one per group
};

// How Welch's power is computed: the test's own power (server/stats/WelchTestPower.h), or Levy's (1978)
// approximation by one noncentral F tail, kept for comparison (sorvex-power --method levy).
enum class WelchMethod { Exact, Levy };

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
    Covariates covariates;                 // the classic test only
    std::vector<Contrast> contrasts;       // the planned contrasts, when the document names any
    WelchMethod welchMethod = WelchMethod::Exact;

    int groups() const { return static_cast<int>(means.size()); }
};

} // namespace sorvex::power
