// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerService.h"

#include "server/core/DesignError.h"
#include "server/core/PowerLimits.h"
#include "server/document/AnswerWriter.h"
#include "server/document/StudyDesignReader.h"
#include "server/stats/ContrastPower.h"
#include "server/stats/PairwisePower.h"
#include "server/stats/PowerModel.h"
#include "server/stats/SensitivityAnalysis.h"
#include "server/stats/TableRows.h"

#include <new>
#include <string>
#include <vector>

namespace sorvex::power {

namespace {

std::vector<PowerResult> solve(const AnovaDesign& design, SolveFor solveFor, ComputeBudget& budget) {
    if (solveFor == SolveFor::SampleSize) checkTargets(design);
    const std::unique_ptr<PowerModel> owned = powerModel(design, &budget);
    PowerModel& model = *owned;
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
                        result.actualPower = forEntry(listEntry("sampleSizeList", i),
                                                      [&] { return model.power(alpha, perGroupSize, n); });
                        result.totalSampleSize = n * model.relativeTotal();
                        results.push_back(result);
                    }
                } else {
                    for (std::size_t i = 0; i < design.nominalPowers.size(); ++i) {
                        const double target = design.nominalPowers[i];
                        const std::int64_t n = forEntry(listEntry("nominalPowerList", i), [&] {
                            return model.smallestGroupSize(alpha, perGroupSize, target);
                        });
                        result.nominalPower = target;
                        result.actualPower = forEntry(listEntry("nominalPowerList", i),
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
    return solve(design, solveFor, budget);
}

PowerAnswer PowerService::answer(SolveFor solveFor, std::string_view body) {
    ComputeBudget unlimited;
    return answer(solveFor, body, unlimited);
}

namespace {

// Runs compute(), which gives the answer's JSON text, and answers what it throws as documented.
template <class Compute> PowerAnswer answered(Compute compute) {
    try {
        return {200, compute(), {}, {}};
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

PowerAnswer powerAnswer(std::string_view body, ComputeBudget& budget) {
    return PowerService::answer(SolveFor::Power, body, budget);
}

PowerAnswer sampleSizeAnswer(std::string_view body, ComputeBudget& budget) {
    return PowerService::answer(SolveFor::SampleSize, body, budget);
}

const PowerRoute routes[] = {{"/power/power", powerAnswer},
                             {"/power/samplesize", sampleSizeAnswer},
                             {"/power/sensitivity", PowerService::sensitivity},
                             {"/power/pairwise", PowerService::pairwise},
                             {"/power/contrast", PowerService::contrast}};

} // namespace

PowerAnswer PowerService::answer(SolveFor solveFor, std::string_view body, ComputeBudget& budget) {
    return answered([&] {
        const AnovaDesign design = StudyDesignReader::read(body, solveFor);
        return AnswerWriter::results(results(design, solveFor, budget));
    });
}

PowerAnswer PowerService::sensitivity(std::string_view body, ComputeBudget& budget) {
    return answered([&] {
        const SolveFor solveFor = StudyDesignReader::solvedFor(body);
        const AnovaDesign design = StudyDesignReader::read(body, solveFor);
        return SensitivityAnalysis::json(SensitivityAnalysis::analyse(design, solveFor, budget));
    });
}

PowerAnswer PowerService::pairwise(std::string_view body, ComputeBudget& budget) {
    return answered([&] {
        const SolveFor solveFor = StudyDesignReader::solvedFor(body);
        const AnovaDesign design = StudyDesignReader::read(body, solveFor);
        return PairwiseComparisons::json(
            PairwiseComparisons::analyse(design, PairwiseGroups::of(design), solveFor, budget));
    });
}

PowerAnswer PowerService::contrast(std::string_view body, ComputeBudget& budget) {
    return answered([&] {
        const SolveFor solveFor = StudyDesignReader::solvedFor(body);
        const AnovaDesign design = StudyDesignReader::read(body, solveFor);
        return ContrastComparisons::json(ContrastComparisons::analyse(design, solveFor, budget));
    });
}

const PowerRoute* PowerService::route(std::string_view path) {
    for (const PowerRoute& route : routes)
        if (route.path == path) return &route;
    return nullptr;
}

std::string PowerService::routeList() {
    std::string list;
    for (const PowerRoute& route : routes)
        list += (list.empty() ? "POST " : ", POST ") + std::string(route.path);
    return list;
}

} // namespace sorvex::power
