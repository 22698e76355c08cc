// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerSimulation.h"

#include "FDistributions.h"
#include "server/core/DesignError.h"

#include <boost/random/chi_squared_distribution.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/normal_distribution.hpp>

#include <cmath>
#include <string>

namespace sorvex::power {

namespace {

[[noreturn]] void cannotSimulate(const std::string& why) {
    throw DesignError(422, "The test cannot be simulated: " + why + ".");
}

} // namespace

SimulatedPower simulateTest(TestKind test, const std::vector<double>& means,
                            const std::vector<double>& variances, const std::vector<std::int64_t>& sizes,
                            double alpha, std::int64_t runs, std::uint64_t seed) {
    const std::size_t k = means.size();
    std::int64_t total = 0;
    for (std::int64_t n : sizes) {
        if (n < statisticalTest(test).smallestGroup) cannotSimulate("a group is too small for the test");
        total += n;
    }
    if (k < 2 || total - static_cast<std::int64_t>(k) < 1) cannotSimulate("too few participants");
    const double df1 = static_cast<double>(k) - 1.0;
    const double kk = static_cast<double>(k) * static_cast<double>(k);

    boost::random::mt19937_64 engine(seed);
    boost::random::normal_distribution<double> normal;
    std::vector<boost::random::chi_squared_distribution<double>> chiSquares;
    std::vector<double> meanSpread(k);
    for (std::size_t i = 0; i < k; ++i) {
        chiSquares.emplace_back(sizes[i] > 1 ? static_cast<double>(sizes[i] - 1) : 1.0);
        meanSpread[i] = std::sqrt(variances[i] / static_cast<double>(sizes[i]));
    }

    double classicCritical = 0.0;
    try {
        if (test == TestKind::Unirep)
            classicCritical = quantile(complement(
                boost::math::fisher_f_distribution<double, FPolicy>(df1, static_cast<double>(total) - k),
                alpha));
    } catch (const std::exception& e) {
        cannotSimulate(std::string("the critical value cannot be computed (") + e.what() + ")");
    }

    std::vector<double> sampleMeans(k);
    std::vector<double> sampleVariances(k);
    std::vector<double> weights(k);
    std::int64_t rejected = 0;
    for (std::int64_t run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < k; ++i) {
            sampleMeans[i] = means[i] + meanSpread[i] * normal(engine);
            const double df = static_cast<double>(sizes[i] - 1);
            sampleVariances[i] = sizes[i] > 1 ? variances[i] * chiSquares[i](engine) / df : 0.0;
        }
        if (test == TestKind::Welch) {
            double weightTotal = 0.0;
            double weightedSum = 0.0;
            for (std::size_t i = 0; i < k; ++i) {
                weights[i] = static_cast<double>(sizes[i]) / sampleVariances[i];
                weightTotal += weights[i];
                weightedSum += weights[i] * sampleMeans[i];
            }
            const double weightedMean = weightedSum / weightTotal;
            double between = 0.0;
            double h = 0.0;
            for (std::size_t i = 0; i < k; ++i) {
                const double d = sampleMeans[i] - weightedMean;
                between += weights[i] * d * d;
                const double other = 1.0 - weights[i] / weightTotal;
                h += other * other / static_cast<double>(sizes[i] - 1);
            }
            const double statistic =
                (between / df1) / (1.0 + 2.0 * (static_cast<double>(k) - 2.0) / (kk - 1.0) * h);
            const double df2 = (kk - 1.0) / (3.0 * h);
            double p = 1.0;
            try {
                p = cdf(complement(boost::math::fisher_f_distribution<double, FPolicy>(df1, df2), statistic));
            } catch (const std::exception& e) {
                cannotSimulate(std::string("a p value cannot be computed (") + e.what() + ")");
            }
            if (p < alpha) ++rejected;
        } else {
            double sum = 0.0;
            for (std::size_t i = 0; i < k; ++i)
                sum += static_cast<double>(sizes[i]) * sampleMeans[i];
            const double grandMean = sum / static_cast<double>(total);
            double between = 0.0;
            double within = 0.0;
            for (std::size_t i = 0; i < k; ++i) {
                const double d = sampleMeans[i] - grandMean;
                between += static_cast<double>(sizes[i]) * d * d;
                within += static_cast<double>(sizes[i] - 1) * sampleVariances[i];
            }
            const double statistic = (between / df1) / (within / (static_cast<double>(total) - k));
            if (statistic > classicCritical) ++rejected;
        }
    }
    const double power = static_cast<double>(rejected) / static_cast<double>(runs);
    return {power, std::sqrt(power * (1.0 - power) / static_cast<double>(runs))};
}

std::vector<SimulatedPower> simulateResults(const AnovaDesign& design,
                                            const std::vector<PowerResult>& results, std::int64_t runs,
                                            std::uint64_t seed) {
    if (design.covariates.count > 0)
        cannotSimulate("the simulation draws no covariates, so it does not check an analysis of covariance");
    std::int64_t relativeTotal = 0;
    for (std::int64_t r : design.relativeSizes)
        relativeTotal += r;
    std::vector<SimulatedPower> simulated;
    for (std::size_t j = 0; j < results.size(); ++j) {
        const PowerResult& result = results[j];
        const std::int64_t n = result.totalSampleSize / relativeTotal;
        std::vector<double> means;
        std::vector<double> variances;
        std::vector<std::int64_t> sizes;
        for (std::size_t i = 0; i < design.means.size(); ++i) {
            means.push_back(design.means[i] * result.betaScale);
            variances.push_back(design.groupVariances[i] * result.sigmaScale);
            sizes.push_back(n * design.relativeSizes[i]);
        }
        for (std::size_t i = 0; i < means.size(); ++i)
            if (!std::isfinite(means[i]) || !(variances[i] > 0.0) || !std::isfinite(variances[i]))
                cannotSimulate("a scaled mean or variance is beyond double precision");
        simulated.push_back(simulateTest(design.test, means, variances, sizes, result.alpha, runs, seed + j));
    }
    return simulated;
}

} // namespace sorvex::power
