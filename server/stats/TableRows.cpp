// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableRows.h"

#include "PowerModel.h"
#include "server/core/NumberText.h"
#include "server/core/PowerLimits.h"

namespace sorvex::power {

// Powers are computed to about 1e-15 (and documented to 1e-12): a target closer to 1 than that cannot be told
// from the power of a size that falls short of it.
void checkTargets(const AnovaDesign& design) {
    for (std::size_t i = 0; i < design.nominalPowers.size(); ++i) {
        const double target = design.nominalPowers[i];
        if (1.0 - target < PowerLimits::powerAccuracy)
            throw DesignError(422,
                              "the target power " + numberText(target) +
                                  " is closer to 1 than powers can be computed in double precision (" +
                                  numberText(PowerLimits::powerAccuracy) + ")",
                              listEntry("nominalPowerList", i));
    }
}

std::vector<TableRow> tableRows(const AnovaDesign& design, SolveFor solveFor, PowerModel& model) {
    if (solveFor == SolveFor::SampleSize) checkTargets(design);
    std::vector<TableRow> rows;
    for (double alpha : design.alphas) {
        for (double betaScale : design.betaScales) {
            for (double sigmaScale : design.sigmaScales) {
                TableRow row;
                row.alpha = alpha;
                row.betaScale = betaScale;
                row.sigmaScale = sigmaScale;
                row.noncentralityPerGroupSize = model.noncentralityPerGroupSize(betaScale, sigmaScale);
                if (solveFor == SolveFor::Power) {
                    for (std::size_t i = 0; i < design.sampleSizes.size(); ++i) {
                        row.entry = listEntry("sampleSizeList", i);
                        row.smallestGroupSize = design.sampleSizes[i];
                        row.totalSampleSize = row.smallestGroupSize * model.relativeTotal();
                        rows.push_back(row);
                    }
                } else {
                    for (std::size_t i = 0; i < design.nominalPowers.size(); ++i) {
                        row.entry = listEntry("nominalPowerList", i);
                        row.nominalPower = design.nominalPowers[i];
                        row.smallestGroupSize = forEntry(row.entry, [&] {
                            return model.smallestGroupSize(alpha, row.noncentralityPerGroupSize,
                                                           *row.nominalPower);
                        });
                        row.totalSampleSize = row.smallestGroupSize * model.relativeTotal();
                        rows.push_back(row);
                    }
                }
            }
        }
    }
    return rows;
}

std::vector<TableRow> tableRows(const AnovaDesign& design, SolveFor solveFor, ComputeBudget& budget) {
    return tableRows(design, solveFor, *powerModel(design, &budget));
}

std::string rowMembers(const TableRow& row) {
    return R"("alpha":{"alphaValue":)" + numberText(row.alpha) + R"(},"betaScale":{"value":)" +
           numberText(row.betaScale) + R"(},"sigmaScale":{"value":)" + numberText(row.sigmaScale) +
           R"(},"totalSampleSize":)" + std::to_string(row.totalSampleSize);
}

} // namespace sorvex::power
