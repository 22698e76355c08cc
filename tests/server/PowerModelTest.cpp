// SPDX-License-Identifier: GPL-3.0-or-later
// The computation itself: equal means, the exact boundary of the sample size search, extreme effects and
// sizes at the documented limits.

#include "StudyDesignDocument.h"
#include "server/core/AnovaDesign.h"
#include "server/core/DesignError.h"
#include "server/core/PowerLimits.h"
#include "server/service/PowerService.h"
#include "server/stats/OneWayAnovaPower.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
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

// The search with an exponential bracket and bisection, the way it was done before the guided search: the
// reference the guided one must agree with, answer for answer.
std::int64_t bisectionSearch(OneWayAnovaPower& model, double alpha, double c, double target) {
    const std::int64_t lowest = model.minimumGroupSize();
    const std::int64_t highest = PowerLimits::maxTotalSampleSize / model.relativeTotal();
    const auto reaches = [&](std::int64_t n) { return model.power(alpha, c, n) >= target; };
    if (reaches(lowest)) return lowest;
    std::int64_t lo = lowest;
    std::int64_t hi = lowest;
    for (std::int64_t step = 1;; step *= 2) {
        hi = std::min(highest, lo + step);
        if (reaches(hi)) break;
        if (hi == highest) return -1;
        lo = hi;
    }
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (reaches(mid) ? hi : lo) = mid;
    }
    return hi;
}

struct SearchCase {
    const char* name;
    std::vector<double> means;
    std::vector<std::int64_t> sizes;
    double alpha;
    // At most this many evaluations per target (a critical value or a tail each), the most any of the
    // targets took when this table was made, so that a change for the worse shows. 3 is the least that
    // confirms an answer alone: one critical value, the power at n and a bound of the power at n - 1 (or
    // the other way round); the first target of a large design also pays for the approximation's error,
    // and near the limit of 10^9 the bounds no longer decide (see OneWayAnovaPower::reaches).
    long evaluationsPerTarget;
};

std::vector<std::int64_t> ones(int groups) {
    return std::vector<std::int64_t>(groups, 1);
}

class GuidedSearchTest : public testing::TestWithParam<SearchCase> {};

// Every target of a design, in the order a request lists them, on one model (so that the later targets may
// use the earlier ones' powers): the same answers as the bisection, and few evaluations of the F
// distributions (a critical value or a power each) per target, whatever the size of the answer.
TEST_P(GuidedSearchTest, AgreesWithBisectionInFewEvaluations) {
    const SearchCase& row = GetParam();
    OneWayAnovaPower guided(design(row.means, row.sizes, 1.0));
    OneWayAnovaPower plain(design(row.means, row.sizes, 1.0));
    const double c = guided.noncentralityPerGroupSize(1.0, 1.0);
    long before = 0;
    for (double target : {0.5, 0.8, 0.9, 0.95, 0.975, 0.99, 0.999}) {
        SCOPED_TRACE("target " + std::to_string(target));
        const std::int64_t expected = bisectionSearch(plain, row.alpha, c, target);
        ASSERT_GT(expected, 0);
        EXPECT_EQ(guided.smallestGroupSize(row.alpha, c, target), expected);
        EXPECT_LE(guided.evaluations() - before, row.evaluationsPerTarget)
            << "total sample size " << expected * guided.relativeTotal();
        before = guided.evaluations();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, GuidedSearchTest,
    testing::Values(
        SearchCase{"two_groups_huge_effect_N4", {0.0, 8.0}, {1, 1}, 0.05, 2},
        SearchCase{"two_groups_large_effect", {0.0, 1.5}, {1, 1}, 0.05, 4},
        SearchCase{"two_groups_medium_effect_unequal_sizes", {0.0, 0.5}, {1, 3}, 0.01, 4},
        SearchCase{"two_groups_small_effect_N_thousands", {0.0, 0.1}, {1, 1}, 0.05, 6},
        SearchCase{"two_groups_tiny_effect_N_millions", {0.0, 0.003}, {1, 1}, 0.05, 7},
        SearchCase{"two_groups_tiniest_effect_N_near_the_limit", {0.0, 0.0004}, {1, 1}, 0.05, 10},
        SearchCase{"ten_groups_benchmark_design",
                   {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9},
                   ones(10),
                   0.05,
                   3},
        SearchCase{"ten_groups_large_effect", {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}, ones(10), 0.05, 3},
        SearchCase{"ten_groups_unequal_sizes_strict_alpha",
                   {0, 0.2, 0.1, 0.3, 0, 0.2, 0.1, 0.3, 0.05, 0.15},
                   {1, 2, 3, 1, 2, 3, 1, 2, 3, 1},
                   0.001,
                   5},
        SearchCase{"ten_groups_tiny_effect_N_millions",
                   {0, 0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.007, 0.008, 0.009},
                   ones(10),
                   0.05,
                   6},
        SearchCase{"ten_groups_loose_alpha", {0, 0.3, 0, 0.3, 0, 0.3, 0, 0.3, 0, 0.3}, ones(10), 0.4, 5}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// The request the benchmarks time: the ten-group design's four usual targets, on one model, in at most 12
// evaluations (three per target: each answer's critical value, its power and a bound of the power below it).
TEST(PowerModelTest, BenchmarkDesignTargetsTakeTwelveEvaluations) {
    OneWayAnovaPower model(design({0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}, ones(10), 1.0));
    const double c = model.noncentralityPerGroupSize(1.0, 1.0);
    std::vector<std::int64_t> answers;
    for (double target : {0.80, 0.90, 0.95, 0.975})
        answers.push_back(model.smallestGroupSize(0.05, c, target));
    EXPECT_EQ(answers, (std::vector<std::int64_t>{20, 25, 30, 34}));
    EXPECT_LE(model.evaluations(), 12);
}

// The bounds of the search rest on the upper-alpha critical value of F falling as the error df grow, for
// alpha up to 1/2; Boost's computed values keep to it but for a rise of a small fraction of epsilon per error
// df (its loss of precision for large error df), which the bounds' margin allows for.
TEST(PowerModelTest, CriticalValuesFallWithErrorDegreesOfFreedom) {
    using Policy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
    std::vector<double> errorDf;
    for (double df2 = 1; df2 <= 300; ++df2)
        errorDf.push_back(df2);
    for (double df2 = 300; df2 < 1e9; df2 = std::floor(df2 * 1.07))
        errorDf.push_back(df2);
    for (double df1 : {1.0, 2.0, 5.0, 9.0, 99.0, 999.0})
        for (double alpha : {1e-6, 0.001, 0.01, 0.05, 0.1, 0.3, 0.5}) {
            double previous = INFINITY;
            for (double df2 : errorDf) {
                const boost::math::fisher_f_distribution<double, Policy> f(df1, df2);
                const double critical = quantile(complement(f, alpha));
                EXPECT_LE(critical, previous * (1.0 + 0.25 * std::numeric_limits<double>::epsilon() * df2))
                    << "F(" << df1 << ", " << df2 << "), alpha " << alpha;
                previous = critical;
            }
        }
}

// Seeded random designs over the whole range (effects from tiny to large, any alpha, targets just above alpha
// to 0.9999, four targets per design on one model): the same answers, or the same refusal, as the bisection,
// and never a long search.
TEST(PowerModelTest, GuidedSearchAgreesWithBisectionOnRandomDesigns) {
    std::mt19937 random(20261221);
    std::uniform_real_distribution<double> exponent(-4.5, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    long longest = 0;
    for (int trial = 0; trial < 500; ++trial) {
        const int k = 2 + int(random() % 9);
        const double scale = std::pow(10.0, exponent(random));
        std::vector<double> means;
        std::vector<std::int64_t> sizes;
        for (int i = 0; i < k; ++i) {
            means.push_back(scale * unit(random));
            sizes.push_back(1 + std::int64_t(random() % 5));
        }
        OneWayAnovaPower guided(design(means, sizes, 1.0));
        OneWayAnovaPower plain(design(means, sizes, 1.0));
        const double c = guided.noncentralityPerGroupSize(1.0, 1.0);
        const double a = 0.0005 + 0.6 * unit(random);
        for (int j = 0; j < 4; ++j) {
            const double target = 0.02 + 0.9799 * unit(random);
            SCOPED_TRACE("trial " + std::to_string(trial) + ", alpha " + std::to_string(a) + ", target " +
                         std::to_string(target));
            const std::int64_t expected = bisectionSearch(plain, a, c, target);
            const long before = guided.evaluations();
            if (expected < 0) {
                EXPECT_THROW(guided.smallestGroupSize(a, c, target), DesignError);
                continue;
            }
            EXPECT_EQ(guided.smallestGroupSize(a, c, target), expected);
            longest = std::max(longest, guided.evaluations() - before);
        }
    }
    // Two critical values and two powers per step of a bisection of 10^9 would be 120.
    EXPECT_LE(longest, 24);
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
