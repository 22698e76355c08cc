#include "PowerService.h"

#include "AnswerWriter.h"
#include "DesignError.h"
#include "OneWayAnovaPower.h"
#include "PowerLimits.h"
#include "StudyDesignReader.h"

#include <new>
#include <vector>

namespace sorvex::power {

namespace {

// Powers are computed to about 1e-15 (and documented to 1e-12): a target closer to 1 than that cannot be told
// from the power of a size that falls short of it.
void checkTargets(const AnovaDesign& design) {
    for (double target : design.nominalPowers)
        if (1.0 - target < PowerLimits::powerAccuracy)
            throw DesignError(422, "the target power " + AnswerWriter::number(target) +
                                       " is closer to 1 than powers can be computed in double precision (" +
                                       AnswerWriter::number(PowerLimits::powerAccuracy) + ")");
}

std::vector<PowerResult> solve(const AnovaDesign& design, SolveFor solveFor, ComputeBudget& budget) {
    if (solveFor == SolveFor::SampleSize) checkTargets(design);
    OneWayAnovaPower model(design, &budget);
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
                    for (std::int64_t n : design.sampleSizes) {
                        result.actualPower = model.power(alpha, perGroupSize, n);
                        result.totalSampleSize = n * model.relativeTotal();
                        results.push_back(result);
                    }
                } else {
                    for (double target : design.nominalPowers) {
                        const std::int64_t n = model.smallestGroupSize(alpha, perGroupSize, target);
                        result.nominalPower = target;
                        result.actualPower = model.power(alpha, perGroupSize, n);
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
    ComputeBudget unlimited;
    return answer(solveFor, body, unlimited);
}

PowerAnswer PowerService::answer(SolveFor solveFor, std::string_view body, ComputeBudget& budget) {
    try {
        const AnovaDesign design = StudyDesignReader::read(body, solveFor);
        return {200, AnswerWriter::results(solve(design, solveFor, budget)), {}};
    } catch (const RequestAbandoned& e) {
        return {PowerAnswer::abandoned, {}, e.what()};
    } catch (const DesignError& e) {
        return {e.status(), AnswerWriter::error(e.message()), e.message()};
    } catch (const std::bad_alloc&) {
        const std::string message = "the request needs more memory than the server allows";
        return {413, AnswerWriter::error(message), message};
    } catch (const std::exception& e) {
        const std::string message = std::string("the request could not be answered: ") + e.what();
        return {422, AnswerWriter::error(message), message};
    }
}

} // namespace sorvex::power
