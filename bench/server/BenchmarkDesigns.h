// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The designs the benchmarks answer, as study design documents.
struct BenchmarkDesigns {
    // 10 balanced groups with means 0, 0.1, ..., 0.9 and variance 1 (Cohen's f = 0.287), alpha 0.05,
    // solving for power at the smallest group sizes 10, 20, 30 and 40.
    static std::string tenGroupPower();
    // The same design at the smallest group sizes 2 to 91 (90 sizes): what the application asks for its power
    // curve, and a request whose computing, not its transport, takes most of its time.
    static std::string tenGroupPowerCurve();
    // 10 balanced groups whose 45 pairs all differ by a different amount (the means 0, 0.01, 0.06, 0.1, 0.23,
    // 0.26, 0.34, 0.41, 0.53, 0.55: a Golomb ruler), at the same sizes: no two pairwise comparisons share a
    // power.
    static std::string tenGroupDistinctPairs();
    // The same design solving for sample size at the nominal powers 0.80, 0.90, 0.95 and 0.975.
    static std::string tenGroupSampleSize();
    // The ten-group design (at sizes 10, 20, 30, 40, or solving for sample size) with 10 planned contrasts:
    // the linear trend and each group against group 1; with a covariate explaining half the variance if
    // asked.
    static std::string tenGroupContrasts(bool solvingForPower, bool covariate);
    // Two balanced groups with means 0 and 1.5, variance 1, alpha 0.05, solving for sample size at the same
    // nominal powers: total sample sizes 18 to 30.
    static std::string smallSampleSize();
    // Two balanced groups with means 0 and 0.003: total sample sizes 3.5 to 6.8 million.
    static std::string hugeSampleSize();
};
