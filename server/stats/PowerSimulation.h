// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/core/AnovaDesign.h"
#include "server/core/PowerResult.h"

#include <cstdint>
#include <vector>

namespace sorvex::power {

// A power found by simulation: the share of simulated data sets in which the test rejects, and its standard
// error sqrt(p (1 - p) / runs).
struct SimulatedPower {
    double power = 0.0;
    double standardError = 0.0;
};

// The rejection rate of a test on `runs` data sets drawn from the normal model of a one-way design: group i
// of sizes[i] participants from N(means[i], variances[i]). The test is the one a researcher runs on the data:
// Welch's F (weights n_i / s_i^2 from the sample variances, its statistic divided by Welch's correction, the
// error df from the sample variances) or the classic F with the pooled variance, at level alpha. Each data
// set is drawn as its group means and sample variances, which for normal data are independent, normal and
// scaled chi-square: the distribution the raw observations give them, at a cost that does not grow with the
// group sizes. Welch's test needs 2 participants in every group, the classic one N - k >= 1.
//
// The engine is Boost.Random's 64-bit Mersenne twister, started at seed, with Boost.Random's normal and
// chi-square distributions, so that the same seed gives the same draws on every platform.
SimulatedPower simulateTest(TestKind test, const std::vector<double>& means,
                            const std::vector<double>& variances, const std::vector<std::int64_t>& sizes,
                            double alpha, std::int64_t runs, std::uint64_t seed);

// The test of the design simulated at each of its results (the sizes a result gives or was found for, its
// alpha and scales: means times the beta scale, variances times the sigma scale), result j with seed + j.
std::vector<SimulatedPower> simulateResults(const AnovaDesign& design,
                                            const std::vector<PowerResult>& results, std::int64_t runs,
                                            std::uint64_t seed);

} // namespace sorvex::power
