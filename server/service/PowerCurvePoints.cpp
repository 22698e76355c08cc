// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerCurvePoints.h"

#include "server/core/DesignError.h"
#include "server/core/PowerCurveRange.h"
#include "server/core/PowerLimits.h"
#include "server/document/StudyDesignReader.h"
#include "server/stats/PowerModel.h"

#include <algorithm>

namespace sorvex::power {

namespace {

std::vector<CurvePoint> curvePoints(const AnovaDesign& design, SolveFor solveFor, PowerModel& model) {
    const double alpha = design.alphas.front();
    const double perGroupSize =
        model.noncentralityPerGroupSize(design.betaScales.front(), design.sigmaScales.front());

    std::vector<std::int64_t> tableSizes = design.sampleSizes;
    if (solveFor == SolveFor::SampleSize) {
        tableSizes.clear();
        for (double target : design.nominalPowers)
            tableSizes.push_back(model.smallestGroupSize(alpha, perGroupSize, target));
    }
    if (solveFor == SolveFor::Power) {
        std::vector<double> tablePowers;
        for (std::int64_t n : tableSizes)
            tablePowers.push_back(model.power(alpha, perGroupSize, n));
        if (curve::goesOnToReachedPower(tablePowers)) {
            // Beyond the server's limits the curve keeps the table's own range.
            try {
                tableSizes.push_back(model.smallestGroupSize(alpha, perGroupSize, curve::reachedPower));
            } catch (const DesignError&) {
            }
        }
    }
    const std::int64_t relativeTotal = model.relativeTotal();
    const std::int64_t largestTableTotal =
        *std::max_element(tableSizes.begin(), tableSizes.end()) * relativeTotal;

    std::vector<std::int64_t> totals;
    std::vector<double> powers;
    for (std::int64_t n : curve::groupSizes(design.groups(), relativeTotal, tableSizes,
                                            PowerLimits::maxTotalSampleSize, model.minimumGroupSize())) {
        totals.push_back(n * relativeTotal);
        powers.push_back(model.curvePower(alpha, perGroupSize, n));
    }
    std::vector<CurvePoint> points;
    const std::size_t shown = curve::shownPoints(totals, powers, largestTableTotal);
    for (std::size_t i = 0; i < shown; ++i)
        points.push_back({totals[i], powers[i]});
    return points;
}

} // namespace

std::vector<CurvePoint> powerCurvePoints(std::string_view body) {
    const SolveFor solveFor = StudyDesignReader::solvedFor(body);
    // The reader refuses a document without sizes or target powers, so the table has a row at least.
    const AnovaDesign design = StudyDesignReader::read(body, solveFor);
    return curvePoints(design, solveFor, *powerModel(design));
}

} // namespace sorvex::power
