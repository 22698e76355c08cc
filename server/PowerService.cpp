#include "PowerService.h"

#include "AnswerWriter.h"
#include "DesignError.h"
#include "OneWayAnovaPower.h"
#include "PowerLimits.h"
#include "StudyDesignReader.h"
#include "WelchPower.h"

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
        throw DesignError(e.status(), e.message(),
                          std::string(list) + '[' + std::to_string(index) + "].value");
    }
}

// Powers are computed to about 1e-15 (and documented to 1e-12): a target closer to 1 than that cannot be told
// from the power of a size that falls short of it.
void checkTargets(const AnovaDesign& design) {
    for (std::size_t i = 0; i < design.nominalPowers.size(); ++i) {
        const double target = design.nominalPowers[i];
        if (1.0 - target < PowerLimits::powerAccuracy)
            throw DesignError(422,
                              "the target power " + AnswerWriter::number(target) +
                                  " is closer to 1 than powers can be computed in double precision (" +
                                  AnswerWriter::number(PowerLimits::powerAccuracy) + ")",
                              "nominalPowerList[" + std::to_string(i) + "].value");
    }
}

// Model is OneWayAnovaPower (the classic F test) or WelchPower (Welch's): both answer the same questions.
template <class Model>
std::vector<PowerResult> solve(const AnovaDesign& design, SolveFor solveFor, ComputeBudget& budget) {
    if (solveFor == SolveFor::SampleSize) checkTargets(design);
    Model model(design, &budget);
    std::vector<PowerResult> results;
    for (double alpha : design.alphas) {
        for (double betaScale : design.betaScales) {
            for (double sigmaScale : design.sigmaScales) {
                const double perGroupSize = model.noncentralityPerGroupSize(betaScale, sigmaScale);
                PowerResult result;
                result.test = design.test;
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

std::vector<PowerResult> PowerService::results(const AnovaDesign& design, SolveFor solveFor,
                                               ComputeBudget& budget) {
    return design.test == TestKind::Welch ? solve<WelchPower>(design, solveFor, budget)
                                          : solve<OneWayAnovaPower>(design, solveFor, budget);
}

PowerAnswer PowerService::answer(SolveFor solveFor, std::string_view body) {
    ComputeBudget unlimited;
    return answer(solveFor, body, unlimited);
}

PowerAnswer PowerService::answer(SolveFor solveFor, std::string_view body, ComputeBudget& budget) {
    try {
        const AnovaDesign design = StudyDesignReader::read(body, solveFor);
        return {200, AnswerWriter::results(results(design, solveFor, budget)), {}, {}};
    } catch (const RequestAbandoned& e) {
        return {PowerAnswer::abandoned, {}, e.what(), {}};
    } catch (const DesignError& e) {
        return {e.status(), AnswerWriter::error(e.message(), e.entry()), e.message(), e.entry()};
    } catch (const std::bad_alloc&) {
        const std::string message = "the request needs more memory than the server allows";
        return {413, AnswerWriter::error(message), message, {}};
    } catch (const std::exception& e) {
        const std::string message = std::string("the request could not be answered: ") + e.what();
        return {422, AnswerWriter::error(message), message, {}};
    }
}

} // namespace sorvex::power
