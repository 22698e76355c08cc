// The computation itself: equal means, the exact boundary of the sample size search, extreme effects and
// sizes at the documented limits.

#include "AnovaDesign.h"
#include "DesignError.h"
#include "OneWayAnovaPower.h"
#include "PowerLimits.h"
#include "PowerService.h"
#include "StudyDesignDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>

namespace {

using namespace sorvex::power;
using nlohmann::json;

AnovaDesign design(std::vector<double> means, std::vector<std::int64_t> sizes, double variance) {
    AnovaDesign d;
    d.means = std::move(means);
    d.relativeSizes = std::move(sizes);
    d.variance = variance;
    d.alphas = {0.05};
    d.betaScales = {1.0};
    d.sigmaScales = {1.0};
    return d;
}

TEST(PowerModelTest, EqualMeansGivePowerAlphaExactly) {
    OneWayAnovaPower model(design({2.5, 2.5, 2.5}, {1, 2, 1}, 4.0));
    EXPECT_TRUE(model.meansEqual());
    const double c = model.noncentralityPerGroupSize(1.0, 1.0);
    for (double alpha : {0.01, 0.05, 0.5, 0.99})
        for (std::int64_t n : {1, 10, 1000000})
            EXPECT_EQ(model.power(alpha, c, n), alpha) << alpha << " " << n;
    // A target at or below alpha is reached by the smallest design; one above it by none.
    EXPECT_EQ(model.smallestGroupSize(0.05, c, 0.05), model.minimumGroupSize());
    EXPECT_THROW(model.smallestGroupSize(0.05, c, 0.0500001), DesignError);
}

TEST(PowerModelTest, SampleSizeSearchIsExactAtTheBoundary) {
    // Seeded random designs; for each target the answer n has power(n - 1) < target <= power(n) and is the
    // first such n of a plain scan.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> groups(2, 10);
    std::uniform_int_distribution<int> relative(1, 3);
    std::uniform_real_distribution<double> mean(0.0, 2.0);
    std::uniform_real_distribution<double> alpha(0.01, 0.5);
    std::uniform_real_distribution<double> target(0.3, 0.99);
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<double> means;
        std::vector<std::int64_t> sizes;
        const int k = groups(random);
        for (int i = 0; i < k; ++i) {
            means.push_back(mean(random));
            sizes.push_back(relative(random));
        }
        OneWayAnovaPower model(design(means, sizes, 4.0));
        const double c = model.noncentralityPerGroupSize(1.0, 1.0);
        const double a = alpha(random);
        const double p = target(random);
        const std::int64_t n = model.smallestGroupSize(a, c, p);
        SCOPED_TRACE("trial " + std::to_string(trial) + ": alpha " + std::to_string(a) + ", target " +
                     std::to_string(p) + ", n " + std::to_string(n));
        EXPECT_GE(model.power(a, c, n), p);
        if (n > model.minimumGroupSize()) {
            EXPECT_LT(model.power(a, c, n - 1), p);
        }
        if (n <= 3000) {
            std::int64_t scanned = model.minimumGroupSize();
            while (model.power(a, c, scanned) < p)
                ++scanned;
            EXPECT_EQ(scanned, n);
        }
    }
}

TEST(PowerModelTest, ExtremeEffectsGivePowerOneWithoutOverflow) {
    for (const std::vector<double>& means :
         {std::vector<double>{0.0, 1e6}, std::vector<double>{-1e300, 1e300},
          std::vector<double>{1e308, -1e308, 0}}) {
        OneWayAnovaPower model(design(means, std::vector<std::int64_t>(means.size(), 1), 1.0));
        const double c = model.noncentralityPerGroupSize(1.0, 1.0);
        EXPECT_EQ(model.power(0.05, c, 2), 1.0) << means[1];
        EXPECT_EQ(model.power(0.05, c, 400000000), 1.0) << means[1];
        EXPECT_EQ(model.smallestGroupSize(0.05, c, 0.975), model.minimumGroupSize());
    }
    // An effect far too small to move the power in double precision leaves it at alpha.
    OneWayAnovaPower tiny(design({0.0, 1e-300}, {1, 1}, 1.0));
    EXPECT_FALSE(tiny.meansEqual());
    EXPECT_EQ(tiny.power(0.05, tiny.noncentralityPerGroupSize(1.0, 1.0), 1000), 0.05);
}

TEST(PowerModelTest, TotalSampleSizeUpToTheLimitIsAnswered) {
    StudyDesignDocument doc;
    doc.means = {"0", "0,001"};
    doc.relativeSizes = {"1", "1"};
    doc.sampleSizes = {std::to_string(PowerLimits::maxTotalSampleSize / 2)};
    const PowerAnswer atLimit = PowerService::answer(SolveFor::Power, doc.text());
    ASSERT_EQ(atLimit.status, 200) << atLimit.body;
    EXPECT_EQ(json::parse(atLimit.body)[0]["totalSampleSize"], PowerLimits::maxTotalSampleSize);
    EXPECT_EQ(json::parse(atLimit.body)[0]["actualPower"], 1.0);

    doc.sampleSizes = {std::to_string(PowerLimits::maxTotalSampleSize / 2 + 1)};
    EXPECT_EQ(PowerService::answer(SolveFor::Power, doc.text()).status, 422);
}

TEST(PowerModelTest, AlphaTooSmallForDoublePrecisionIsUnanswerable) {
    StudyDesignDocument doc;
    doc.means = {"0", "1"};
    doc.relativeSizes = {"1", "2"};
    doc.alphas = {"1e-300"};
    doc.sampleSizes = {"1"};
    const PowerAnswer answer = PowerService::answer(SolveFor::Power, doc.text());
    EXPECT_EQ(answer.status, 422) << answer.body;
    EXPECT_NE(answer.error.find("critical value of F(1, 1) for a type I error of 1e-300"), std::string::npos)
        << answer.error;
}

} // namespace
