#include "PowerService.h"

#include "AnswerWriter.h"
#include "DesignError.h"
#include "OneWayAnovaPower.h"
#include "StudyDesignReader.h"

#include <new>
#include <string>
#include <vector>

namespace sorvex::power {

namespace {

// The computation for one sample size or target power fails with the path of the entry that asked for it.
template <class Compute> auto forEntry(const char* list, std::size_t index, Compute compute) {
    try {
        return compute();
    } catch (const DesignError& e) {
        if (!e.entry().empty()) throw;
        throw DesignError(e.status(), e.what(), std::string(list) + '[' + std::to_string(index) + "].value");
    }
}

std::vector<PowerResult> solve(const AnovaDesign& design, SolveFor solveFor) {
    OneWayAnovaPower model(design);
    std::vector<PowerResult> results;
    for (double alpha : design.alphas) {
        for (double betaScale : design.betaScales) {
            for (double sigmaScale : design.sigmaScales) {
                const double perGroupSize = model.noncentralityPerGroupSize(betaScale, sigmaScale);
                PowerResult result;
                result.alpha = alpha;
                result.betaScale = betaScale;
                result.sigmaScale = sigmaScale;
                if (solveFor == SolveFor::Power) {
                    for (std::size_t i = 0; i < design.sampleSizes.size(); ++i) {
                        const std::int64_t n = design.sampleSizes[i];
                        result.actualPower = forEntry("sampleSizeList", i,
                                                      [&] { return model.power(alpha, perGroupSize, n); });
                        result.totalSampleSize = n * model.relativeTotal();
                        results.push_back(result);
                    }
                } else {
                    for (std::size_t i = 0; i < design.nominalPowers.size(); ++i) {
                        const double target = design.nominalPowers[i];
                        const std::int64_t n = forEntry("nominalPowerList", i, [&] {
                            return model.smallestGroupSize(alpha, perGroupSize, target);
                        });
                        result.nominalPower = target;
                        result.actualPower = forEntry("nominalPowerList", i,
                                                      [&] { return model.power(alpha, perGroupSize, n); });
                        result.totalSampleSize = n * model.relativeTotal();
                        results.push_back(result);
                    }
                }
            }
        }
    }
    return results;
}

} // namespace

PowerAnswer PowerService::answer(SolveFor solveFor, std::string_view body) {
    try {
        const AnovaDesign design = StudyDesignReader::read(body, solveFor);
        return {200, AnswerWriter::results(solve(design, solveFor)), {}, {}};
    } catch (const DesignError& e) {
        return {e.status(), AnswerWriter::error(e.what(), e.entry()), e.what(), e.entry()};
    } catch (const std::bad_alloc&) {
        const std::string message = "the request needs more memory than the server allows";
        return {413, AnswerWriter::error(message), message, {}};
    } catch (const std::exception& e) {
        const std::string message = std::string("the request could not be answered: ") + e.what();
        return {422, AnswerWriter::error(message), message, {}};
    }
}

} // namespace sorvex::power
