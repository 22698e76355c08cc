// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TableRows.h"
#include "server/core/AnovaDesign.h"
#include "server/core/ComputeBudget.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sorvex::power {

// The power of one planned contrast at one row of the results table.
struct ContrastAnswer {
    std::string name;
    double power = 0.0;
    // When the document solves for sample size: the smallest total, a multiple of sum(r_i), at which the
    // contrast reaches the row's target; none when no total within the limit does (a contrast of equal
    // means).
    std::optional<std::int64_t> targetTotalSampleSize;
};

struct ContrastRow {
    TableRow row;
    std::vector<ContrastAnswer> contrasts; // in the document's order
};

// The two-sided t test of each planned contrast psi = sum(c_i mu_i) at the row's alpha (each contrast planned
// on its own: no correction for several), beta and sigma scales applied as in the overall test:
//  - the classic design: the pooled error, delta = psi / sqrt(sigma^2 sum(c_i^2 / n_i)) on N - k df, the
//  power
//    exact from the noncentral t;
//  - with covariates: the error variance sigma^2 (1 - R^2) on N - k - q df, and the expectation over the
//    covariates of the noncentral t power at delta sqrt(1 - B), B ~ Beta(q / 2, (N - k - q + 1) / 2)
//    (PairTest);
//  - a Welch design: Welch's t for the contrast. Of two groups (each group against another) it is Welch's
//    two-sample t of c_a Y_a and -c_b Y_b, whose power is the test's own, exact (WelchTestPower); of more
//    groups, delta = psi / sqrt(sum(c_i^2 s_i / n_i)) with Satterthwaite's df (sum(c_i^2 s_i / n_i))^2 /
//    sum((c_i^2 s_i / n_i)^2 / (n_i - 1)): the noncentral t with those df, an approximation (the df are
//    estimated), close to the simulated power of the test.
class ContrastComparisons {
public:
    // Most contrast powers one answer may hold (rows x contrasts).
    static constexpr std::size_t maxContrastPowers = 10'000;

    // Throws DesignError as the table's answer would, 400 when the document names no contrast, and 422
    // beyond maxContrastPowers or when the budget is spent.
    static std::vector<ContrastRow> analyse(const AnovaDesign& design, SolveFor solveFor,
                                            ComputeBudget& budget);
    // The answer of /power/contrast: a list with one object per row, {"alpha", "betaScale", "sigmaScale",
    // "totalSampleSize", "contrasts": [{"name", "power"}, ...]}, and when the document solves for sample size
    // also "targetPower" and each contrast's "targetTotalSampleSize" (null when no total within the limit
    // reaches it).
    static std::string json(const std::vector<ContrastRow>& rows);
};

} // namespace sorvex::power
