// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TableRows.h"
#include "server/core/AnovaDesign.h"
#include "server/core/ComputeBudget.h"

#include <string>
#include <vector>

namespace sorvex::power {

// The smallest effect a row of the results table detects with its target power.
struct Sensitivity {
    TableRow row;
    double targetPower = 0.0;
    double effectSizeF = 0.0;         // Cohen's f of the means that reach the target exactly
    double meanDifferenceScale = 0.0; // c: those means are m + c * (mu_i - m)
};

// A sensitivity analysis of the overall F test: for each row of the results table (TableRows.h), the scale c
// of the mean differences at which the means m + c * (mu_i - m) give exactly the target power at the row's
// group sizes, m being the grand mean weighted by the group sizes as in the analysis. Scaling the
// differences scales the noncentrality by c^2, so c = sqrt(lambda* / lambda) with lambda* the noncentrality
// whose exact power is the target, and Cohen's f = sqrt(lambda* / N).
//
// The target is the row's nominal power when the document solves for sample size; solving for power, the
// first nominal power the document lists, else defaultTargetPower. A target at or below alpha needs no effect
// at all (the power is alpha when the means are equal): c = f = 0. A Welch design is answered the same way
// with Welch's power and noncentrality (WelchPower.h): c is exact under that power, and f = sqrt(lambda* / N)
// is Cohen's f when the variances are equal.
class SensitivityAnalysis {
public:
    static constexpr double defaultTargetPower = 0.8;
    // The root is found to this relative accuracy in sqrt(lambda*). c and f come that close where the power
    // moves with c; for a target within about 1e-6 of alpha the power's own error dominates (measured: 9e-9
    // relative at alpha + 1e-9, 9e-4 at alpha + 1e-12; see server/README.md).
    static constexpr double relativeAccuracy = 1e-12;

    // Throws DesignError: 422 when the means are equal (no scale changes them), when no effect within the
    // noncentrality limit reaches the target at a row's size, or when the budget is spent.
    static std::vector<Sensitivity> analyse(const AnovaDesign& design, SolveFor solveFor,
                                            ComputeBudget& budget);
    // The answer of /power/sensitivity: a list with one object per row, {"alpha", "betaScale",
    // "sigmaScale", "totalSampleSize", "targetPower", "effectSizeF", "meanDifferenceScale"}.
    static std::string json(const std::vector<Sensitivity>& answers);
};

} // namespace sorvex::power
