#include "PowerService.h"

#include "AnswerWriter.h"
#include "DesignError.h"
#include "OneWayAnovaPower.h"
#include "StudyDesignReader.h"

#include <new>
#include <vector>

namespace sorvex::power {

namespace {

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
    try {
        const AnovaDesign design = StudyDesignReader::read(body, solveFor);
        return {200, AnswerWriter::results(solve(design, solveFor)), {}};
    } catch (const DesignError& e) {
        return {e.status(), AnswerWriter::error(e.what()), e.what()};
    } catch (const std::bad_alloc&) {
        const std::string message = "the request needs more memory than the server allows";
        return {413, AnswerWriter::error(message), message};
    } catch (const std::exception& e) {
        const std::string message = std::string("the request could not be answered: ") + e.what();
        return {422, AnswerWriter::error(message), message};
    }
}

} // namespace sorvex::power
