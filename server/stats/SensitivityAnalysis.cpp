// SPDX-License-Identifier: GPL-3.0-or-later
#include "SensitivityAnalysis.h"

#include "PowerModel.h"
#include "server/core/DesignError.h"
#include "server/core/NumberText.h"
#include "server/core/PowerLimits.h"

#include "FDistributions.h"
#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace sorvex::power {

namespace {

// The group means' entry, for the error that concerns them all.
const char* const meansEntry = "matrixSet[0].data.data";

// At most this many solver steps; the root stays bracketed throughout, and TOMS 748 usually needs about ten.
constexpr std::uintmax_t maxSolverSteps = 200;

// The upper end of the search, just inside the noncentrality limit so that rounding never crosses it.
double largestRoot() {
    return std::sqrt(PowerLimits::maxNoncentrality) * (1.0 - 1e-12);
}

// sqrt(lambda*): the square root of the noncentrality whose power at smallest group size n is the target
// (above the power without an effect, atNoEffect: alpha, or for Welch's test its actual type I error). The
// power grows with the noncentrality; it is found with TOMS 748 on [0, largestRoot()].
double detectableRoot(PowerModel& model, const TableRow& row, double target, double atNoEffect) {
    const std::int64_t n = row.smallestGroupSize;
    const double size = static_cast<double>(n);
    const auto excess = [&](double root) { return model.power(row.alpha, root * root / size, n) - target; };

    double lo = 0.0, hi = 4.0;
    double excessLo = atNoEffect - target;
    double excessHi = excess(hi);
    while (excessHi < 0.0) {
        if (hi >= largestRoot())
            throw DesignError(422, "No effect up to a noncentrality of " +
                                       numberText(PowerLimits::maxNoncentrality) + " reaches a power of " +
                                       numberText(target) + " at a total sample size of " +
                                       std::to_string(row.totalSampleSize) + ".");
        lo = hi, excessLo = excessHi;
        hi = std::min(hi * 4.0, largestRoot());
        excessHi = excess(hi);
    }
    if (excessHi == 0.0) return hi;
    std::uintmax_t steps = maxSolverSteps;
    const auto close = [](double a, double b) {
        return std::fabs(b - a) <= SensitivityAnalysis::relativeAccuracy * std::fmin(a, b);
    };
    const auto [a, b] =
        boost::math::tools::toms748_solve(excess, lo, hi, excessLo, excessHi, close, steps, FPolicy());
    return 0.5 * (a + b);
}

} // namespace

std::vector<Sensitivity> SensitivityAnalysis::analyse(const AnovaDesign& design, SolveFor solveFor,
                                                      ComputeBudget& budget) {
    const std::unique_ptr<PowerModel> model = powerModel(design, &budget);
    const std::vector<TableRow> rows = tableRows(design, solveFor, *model);
    std::vector<Sensitivity> answers;
    answers.reserve(rows.size());
    for (const TableRow& row : rows) {
        Sensitivity answer;
        answer.row = row;
        answer.targetPower =
            row.nominalPower.value_or(design.nominalPowers.empty() ? SensitivityAnalysis::defaultTargetPower
                                                                   : design.nominalPowers.front());
        if (model->meansEqual())
            throw DesignError(
                422,
                "All group means are equal, so no scale of their differences gives a power of " +
                    numberText(answer.targetPower) + ".",
                meansEntry);
        const double atNoEffect =
            forEntry(row.entry, [&] { return model->power(row.alpha, 0.0, row.smallestGroupSize); });
        if (answer.targetPower > atNoEffect) {
            // Scaling the differences scales the noncentrality by c^2: c is measured against the design's.
            const double designNoncentrality =
                static_cast<double>(row.smallestGroupSize) * row.noncentralityPerGroupSize;
            const double root = forEntry(
                row.entry, [&] { return detectableRoot(*model, row, answer.targetPower, atNoEffect); });
            answer.meanDifferenceScale = root / std::sqrt(designNoncentrality);
            answer.effectSizeF = root / std::sqrt(static_cast<double>(row.totalSampleSize));
            // With covariates lambda* is measured against the error variance sigma^2 (1 - R^2); Cohen's f
            // stays in units of the within-group standard deviation sigma.
            answer.effectSizeF *= std::sqrt(1.0 - design.covariates.rSquared);
            if (!(designNoncentrality > 0.0 && std::isfinite(designNoncentrality) &&
                  std::isfinite(answer.meanDifferenceScale) && answer.meanDifferenceScale > 0.0))
                throw DesignError(422,
                                  "The mean differences are too far apart or too close together for their "
                                  "scale to be computed in double precision.",
                                  meansEntry);
        }
        answers.push_back(answer);
    }
    return answers;
}

std::string SensitivityAnalysis::json(const std::vector<Sensitivity>& answers) {
    std::string out = "[";
    for (const Sensitivity& answer : answers) {
        if (out.size() > 1) out += ',';
        out += '{' + rowMembers(answer.row) + R"(,"targetPower":)" + numberText(answer.targetPower) +
               R"(,"effectSizeF":)" + numberText(answer.effectSizeF) + R"(,"meanDifferenceScale":)" +
               numberText(answer.meanDifferenceScale) + '}';
    }
    return out + ']';
}

} // namespace sorvex::power
