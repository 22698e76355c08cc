#include "PowerCurvePoints.h"

#include "DesignError.h"
#include "OneWayAnovaPower.h"
#include "PowerCurveRange.h"
#include "PowerLimits.h"
#include "StudyDesignReader.h"
#include "TableRows.h"

#include <algorithm>

namespace sorvex::power {

std::vector<CurvePoint> powerCurvePoints(std::string_view body) {
    const SolveFor solveFor = solvedFor(body);
    const AnovaDesign design = StudyDesignReader::read(body, solveFor);
    OneWayAnovaPower model(design);
    const double alpha = design.alphas.front();
    const double perGroupSize =
        model.noncentralityPerGroupSize(design.betaScales.front(), design.sigmaScales.front());

    std::vector<std::int64_t> tableSizes = design.sampleSizes;
    if (solveFor == SolveFor::SampleSize) {
        tableSizes.clear();
        for (double target : design.nominalPowers)
            tableSizes.push_back(model.smallestGroupSize(alpha, perGroupSize, target));
    }
    if (tableSizes.empty()) throw DesignError(400, "the document has no sample sizes and no target powers");
    const std::int64_t relativeTotal = model.relativeTotal();
    const std::int64_t largestTableTotal =
        *std::max_element(tableSizes.begin(), tableSizes.end()) * relativeTotal;

    std::vector<std::int64_t> totals;
    std::vector<double> powers;
    for (std::int64_t n :
         curve::groupSizes(design.groups(), relativeTotal, tableSizes, PowerLimits::maxTotalSampleSize)) {
        totals.push_back(n * relativeTotal);
        powers.push_back(model.power(alpha, perGroupSize, n));
    }
    std::vector<CurvePoint> points;
    const std::size_t shown = curve::shownPoints(totals, powers, largestTableTotal);
    for (std::size_t i = 0; i < shown; ++i)
        points.push_back({totals[i], powers[i]});
    return points;
}

} // namespace sorvex::power
