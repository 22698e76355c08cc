// SPDX-License-Identifier: GPL-3.0-or-later
// Welch's F test: the real server's answers against simulations of the test itself and Levy's approximation
// against its evaluation at 50 digits (data/welch_reference.json, made by data/make_welch_reference.py), the
// two-group form against the general rule, the pairwise Welch t, the power rising with n, the sample size
// boundary, the command line's simulation, and the classic test's answers unchanged byte for byte.

#include "server/stats/WelchPower.h"
#include "PowerServerFixture.h"
#include "ReferenceCases.h"
#include "server/core/DesignError.h"
#include "server/service/PowerService.h"
#include "server/stats/FDistributions.h"
#include "server/stats/OneWayAnovaPower.h"
#include "server/stats/PowerSimulation.h"
#include "server/stats/WelchTestPower.h"

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

using nlohmann::json;

namespace {

using namespace sorvex::power;

// The server's powers agree with the approximation evaluated at 50 digits to this.
constexpr double levyTolerance = 1e-9;

std::vector<ReferenceCase> welchCases() {
    return referenceCases(SORVEX_TEST_SERVER_DATA_DIR "/welch_reference.json");
}

// Leaves solvingForPower at its default of true with a single sample size, so the document asks
// for one power. The sample size test switches the direction on the returned copy.
StudyDesignDocument welchDocument(const json& c) {
    StudyDesignDocument doc;
    doc.test = "WELCH";
    doc.means = texts(c["means"]);
    doc.variances = texts(c["variances"]);
    doc.relativeSizes = texts(c["relativeSizes"]);
    doc.alphas = {c["alpha"].get<std::string>()};
    doc.sampleSizes = {std::to_string(c["n"].get<int>())};
    return doc;
}

// Turns a per-group size n into the expected total: with relative sizes 1, 2, 3 and n = 10 the
// groups have 10, 20 and 30 participants, and 6 * 10 = 60.
long long relativeTotal(const json& c) {
    long long total = 0;
    for (const json& r : c["relativeSizes"])
        total += r.get<long long>();
    return total;
}

// The variances must not be empty, since front() is read to fill the single variance as well. It
// is read from the design's own vector because the parameter has been moved from by then.
AnovaDesign welchDesign(std::vector<double> means, std::vector<double> variances,
                        std::vector<std::int64_t> sizes) {
    AnovaDesign d;
    d.test = TestKind::Welch;
    d.means = std::move(means);
    d.groupVariances = std::move(variances);
    d.variance = d.groupVariances.front();
    d.relativeSizes = std::move(sizes);
    return d;
}

std::vector<double> numbers(const json& list) {
    std::vector<double> out;
    for (const std::string& text : texts(list))
        out.push_back(std::stod(text));
    return out;
}

class WelchReferenceTest : public PowerServerTest, public ::testing::WithParamInterface<ReferenceCase> {};

// The server answers the test's own power, within 3 standard errors of the simulated test (about 0.0007), and
// where the case gives the smallest size whose simulated power reaches a target, the server's sample size is
// that size. Levy's approximation, kept for comparison, is its 50-digit value.
TEST_P(WelchReferenceTest, PowerIsTheSimulatedTestsAndLevysIsItsOwn) {
    const json& c = GetParam().data;
    const HttpAnswer answer = post("/power/power", welchDocument(c).text());
    ASSERT_EQ(answer.status, 200) << answer.body;
    const json results = answer.json();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["test"], json({{"type", "WELCH"}}));
    EXPECT_EQ(results[0]["totalSampleSize"].get<long long>(), c["n"].get<long long>() * relativeTotal(c));
    const double power = results[0]["actualPower"].get<double>();
    EXPECT_NEAR(power, c["simulatedPower"].get<double>(), 3 * c["simulatedStandardError"].get<double>());

    if (c.contains("exactSampleSize")) {
        const json& expected = c["exactSampleSize"];
        StudyDesignDocument doc = welchDocument(c);
        doc.solvingForPower = false;
        doc.nominalPowers = {expected["nominalPower"].get<std::string>()};
        const HttpAnswer sized = post("/power/samplesize", doc.text());
        ASSERT_EQ(sized.status, 200) << sized.body;
        EXPECT_EQ(sized.json().at(0)["totalSampleSize"].get<long long>(),
                  expected["smallestGroupSize"].get<long long>() * relativeTotal(c));
    }

    AnovaDesign levy = welchDesign(numbers(c["means"]), numbers(c["variances"]),
                                   c["relativeSizes"].get<std::vector<std::int64_t>>());
    levy.welchMethod = WelchMethod::Levy;
    WelchPower model(levy);
    EXPECT_NEAR(model.power(std::stod(c["alpha"].get<std::string>()), model.noncentralityPerGroupSize(1, 1),
                            c["n"].get<std::int64_t>()),
                std::stod(c["levyPower"].get<std::string>()), levyTolerance);
}

TEST_F(PowerServerTest, WelchSampleSizeIsTheSmallestReachingTheTarget) {
    // n reaches the target and n - 1 falls short, by the server's own powers.
    for (const ReferenceCase& welchCase : welchCases())
        for (const json& expected : welchCase.data["sampleSize"]) {
            const json& c = welchCase.data;
            SCOPED_TRACE(welchCase.name + ": " + expected.dump());
            StudyDesignDocument doc = welchDocument(c);
            doc.solvingForPower = false;
            doc.nominalPowers = {expected["nominalPower"].get<std::string>()};
            const HttpAnswer answer = post("/power/samplesize", doc.text());
            ASSERT_EQ(answer.status, 200) << answer.body;
            const json result = answer.json().at(0);
            EXPECT_EQ(result["test"], json({{"type", "WELCH"}}));
            const long long n = result["totalSampleSize"].get<long long>() / relativeTotal(c);
            const double target = std::stod(expected["nominalPower"].get<std::string>());
            doc = welchDocument(c);
            doc.sampleSizes = {std::to_string(n - 1), std::to_string(n)};
            const json powers = post("/power/power", doc.text()).json();
            ASSERT_EQ(powers.size(), 2u);
            EXPECT_LT(powers[0]["actualPower"].get<double>(), target);
            EXPECT_GE(powers[1]["actualPower"].get<double>(), target);
            EXPECT_EQ(powers[1]["actualPower"], result["actualPower"]);
        }
}

TEST_F(PowerServerTest, WelchSampleSizeIsWhereThePowerStaysAtTheTarget) {
    // 10 groups: the power falls from 0.32 with groups of 2 to 0.21 with groups of 4, while the test's excess
    // type I error fades, and rises from there. 0.2 is reached at 2 and stays; 0.215 is reached at 2 but lost
    // at 4, and 0.3 at 2 but lost until 7; the searches for them come after the first has seen groups of 2
    // reach them.
    const std::vector<ReferenceCase> cases = welchCases();
    const auto tenGroups = std::find_if(
        cases.begin(), cases.end(), [](const ReferenceCase& c) { return c.name.rfind("10 groups", 0) == 0; });
    ASSERT_NE(tenGroups, cases.end());
    StudyDesignDocument doc = welchDocument(tenGroups->data);
    doc.solvingForPower = false;
    doc.nominalPowers = {"0.2", "0.215", "0.3"};
    const HttpAnswer answer = post("/power/samplesize", doc.text());
    ASSERT_EQ(answer.status, 200) << answer.body;
    std::vector<long long> totals;
    for (const json& result : answer.json())
        totals.push_back(result["totalSampleSize"].get<long long>());
    EXPECT_EQ(totals, (std::vector<long long>{20, 50, 70}));
    // The server's own powers: each answer's target is held from it on, and missed just below it.
    doc = welchDocument(tenGroups->data);
    doc.sampleSizes.clear();
    for (int n = 2; n <= 8; ++n)
        doc.sampleSizes.push_back(std::to_string(n));
    const json powers = post("/power/power", doc.text()).json();
    ASSERT_EQ(powers.size(), 7u);
    const double targets[] = {0.2, 0.215, 0.3};
    for (std::size_t t = 0; t < totals.size(); ++t) {
        const long long n = totals[t] / 10;
        for (long long m = std::max(2LL, n - 1); m <= 8; ++m)
            EXPECT_EQ(powers[static_cast<std::size_t>(m - 2)]["actualPower"].get<double>() >= targets[t],
                      m >= n)
                << "target " << targets[t] << ", groups of " << m;
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, WelchReferenceTest, ::testing::ValuesIn(welchCases()), caseIdentifier);

// The two-sided power of Welch's t test with Satterthwaite's degrees of freedom, from the noncentral t.
double welchTPower(double mean1, double variance1, double n1, double mean2, double variance2, double n2,
                   double alpha) {
    // a and b are the squared standard errors of the two means. For variances 4 and 1 with 10 and
    // 30 participants, a = 0.4 and b = 0.0333, so df is about 10.54, and a mean difference of -1
    // gives a delta of about -1.52.
    const double a = variance1 / n1;
    const double b = variance2 / n2;
    const double df = (a + b) * (a + b) / (a * a / (n1 - 1) + b * b / (n2 - 1));
    const double delta = (mean1 - mean2) / std::sqrt(a + b);
    const double critical =
        quantile(complement(boost::math::students_t_distribution<double, FPolicy>(df), alpha / 2));
    const boost::math::non_central_t_distribution<double, FPolicy> t(df, delta);
    // Both tails count: with two groups F is the square of t, so the F test also rejects on the
    // side opposite to the true difference.
    return cdf(complement(t, critical)) + cdf(t, -critical);
}

TEST(WelchPowerTest, LevysTwoGroupsGiveWelchsTTestPowerWithSatterthwaiteDf) {
    struct Case {
        double m1, v1;
        std::int64_t r1;
        double m2, v2;
        std::int64_t r2;
        std::int64_t n;
        double alpha;
    };
    for (const Case& c : {Case{0, 4, 1, 1, 1, 3, 10, 0.05}, Case{0, 1, 1, 1.2, 4, 1, 20, 0.01},
                          Case{5, 9, 1, -3, 0.5, 2, 2, 0.05}, Case{0, 2, 3, 0.1, 7, 1, 400, 0.1}}) {
        AnovaDesign design = welchDesign({c.m1, c.m2}, {c.v1, c.v2}, {c.r1, c.r2});
        design.welchMethod = WelchMethod::Levy;
        WelchPower model(design);
        const double power = model.power(c.alpha, model.noncentralityPerGroupSize(1, 1), c.n);
        const double expected = welchTPower(c.m1, c.v1, static_cast<double>(c.n * c.r1), c.m2, c.v2,
                                            static_cast<double>(c.n * c.r2), c.alpha);
        EXPECT_NEAR(power, expected, 1e-12) << "n " << c.n << " alpha " << c.alpha;
    }
}

TEST(WelchPowerTest, LevysNoEffectGivesAlphaExactly) {
    for (double alpha : {0.01, 0.05, 0.1, 0.5}) {
        AnovaDesign design = welchDesign({2.5, 2.5, 2.5}, {1, 4, 9}, {3, 2, 1});
        design.welchMethod = WelchMethod::Levy;
        WelchPower model(design);
        const double perGroupSize = model.noncentralityPerGroupSize(1, 1);
        EXPECT_EQ(perGroupSize, 0.0);
        for (std::int64_t n : {2, 10, 1000})
            EXPECT_EQ(model.power(alpha, perGroupSize, n), alpha);
        // A target at alpha is reached by the smallest design; one above it by none.
        EXPECT_EQ(model.smallestGroupSize(alpha, perGroupSize, alpha), model.minimumGroupSize());
        EXPECT_THROW(model.smallestGroupSize(alpha, perGroupSize, alpha + 0.01), DesignError);
    }
}

TEST(WelchPowerTest, EqualVariancesGiveTheClassicNoncentrality) {
    // Only the error df differ from the classic test's: lambda is the same.
    AnovaDesign d = welchDesign({0, 1.5, 3}, {4, 4, 4}, {1, 1, 2});
    // Arguments other than 1 also check that both classes scale the noncentrality alike.
    EXPECT_DOUBLE_EQ(WelchPower(d).noncentralityPerGroupSize(2, 3),
                     OneWayAnovaPower(d).noncentralityPerGroupSize(2, 3));
}

// The worked example lists one variance, 4, for its three groups. Writing that 4 out once per
// group has to give the same answer in every field, not just the same power.
TEST_F(PowerServerTest, WelchDocumentWithOneVarianceSharesItAcrossGroups) {
    json doc = json::parse(StudyDesignDocument::workedExample());
    doc["statisticalTestList"][0]["type"] = "WELCH";
    const json shared = post("/power/power", doc.dump()).json();
    doc["covariance"][0]["standardDeviationList"] = json::array();
    for (int i = 0; i < 3; ++i)
        doc["covariance"][0]["standardDeviationList"].push_back({{"idx", "0"}, {"value", "4"}});
    EXPECT_EQ(post("/power/power", doc.dump()).json(), shared);
    // Welch's test with equal variances still has its own error df: a lower power than the classic test's.
    const json classic = post("/power/power", StudyDesignDocument::workedExample()).json();
    EXPECT_LT(shared[0]["actualPower"].get<double>(), classic[0]["actualPower"].get<double>());
}

TEST_F(PowerServerTest, ClassicDocumentsAreAnsweredByteForByteAsBefore) {
    const json recorded = readReference(SORVEX_TEST_SERVER_DATA_DIR "/classic_answers.json");
    ASSERT_FALSE(recorded.is_discarded());
    ASSERT_GE(recorded["answers"].size(), 7u);
    for (const json& a : recorded["answers"]) {
        SCOPED_TRACE(a["document"].get<std::string>() + " " + a["path"].get<std::string>());
        std::ifstream in(std::string(SORVEX_SOURCE_DIR "/") + a["document"].get<std::string>(),
                         std::ios::binary);
        const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(body.empty());
        const HttpAnswer answer = post(a["path"].get<std::string>(), body);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, a["body"].get<std::string>());
    }
}

TEST(WelchPowerTest, SampleSizeSearchFindsTheBoundaryOnRandomDesigns) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> groups(2, 6), relative(1, 4);
    std::uniform_real_distribution<double> mean(-1.0, 1.0), logVariance(-2.0, 2.0), target(0.06, 0.99);
    long evaluations = 0;
    int searches = 0;
    for (int design = 0; design < 60; ++design) {
        std::vector<double> means, variances;
        std::vector<std::int64_t> sizes;
        for (int i = groups(random); i > 0; --i) {
            means.push_back(mean(random));
            variances.push_back(std::exp(logVariance(random)));
            sizes.push_back(relative(random));
        }
        // Levy's power, which costs microseconds: the search is the same for the test's own.
        AnovaDesign levy = welchDesign(means, variances, sizes);
        levy.welchMethod = WelchMethod::Levy;
        WelchPower model(levy);
        const double c = model.noncentralityPerGroupSize(1, 1);
        for (double alpha : {0.01, 0.05}) {
            for (int t = 0; t < 3; ++t) {
                const double p = std::max(target(random), alpha);
                const std::int64_t n = model.smallestGroupSize(alpha, c, p);
                ++searches;
                EXPECT_GE(model.power(alpha, c, n), p);
                if (n > model.minimumGroupSize()) {
                    EXPECT_LT(model.power(alpha, c, n - 1), p) << "n " << n;
                }
            }
        }
        evaluations += model.evaluations();
    }
    // The guide settles a target in a few powers (two evaluations each), the checks above included.
    EXPECT_LT(static_cast<double>(evaluations) / searches, 12.0);
}

TEST(WelchPowerTest, TwoGroupFormIsTheGeneralRule) {
    // Groups of 6 or more: the general rule in the shares, with 24 Gauss-Jacobi nodes in its one share.
    struct Case {
        double difference, variance1, size1, variance2, size2, alpha;
    };
    for (const Case& c :
         {Case{1, 4, 10, 1, 30, 0.05}, Case{2, 1, 6, 9, 12, 0.01}, Case{0, 9, 8, 1, 32, 0.05}}) {
        WelchTestPower general({c.variance1, c.variance2}, WelchTestPower::Rule{12, 48, 24, 4, 4096});
        EXPECT_NEAR(
            WelchTestPower::twoGroupPower(c.difference, c.variance1, c.size1, c.variance2, c.size2, c.alpha),
            general.power({0, c.difference},
                          {static_cast<std::int64_t>(c.size1), static_cast<std::int64_t>(c.size2)}, c.alpha),
            1e-7)
            << c.difference << " " << c.size1 << " " << c.size2;
    }
}

TEST_F(PowerServerTest, PairwiseWelchTIsTheWelchFOfThePair) {
    StudyDesignDocument doc;
    doc.test = "WELCH";
    doc.means = {"0", "1.5"};
    doc.variances = {"9", "1"};
    doc.relativeSizes = {"1", "4"};
    doc.alphas = {"0.05"};
    doc.sampleSizes = {"3", "8"};
    const json overall = post("/power/power", doc.text()).json();
    const json pairwise = post("/power/pairwise", doc.text()).json();
    ASSERT_EQ(overall.size(), 2u);
    ASSERT_EQ(pairwise.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(pairwise[i]["pairs"][0]["power"].get<double>(), overall[i]["actualPower"].get<double>(),
                    1e-12);
}

TEST(WelchPowerTest, PowerRisesWithTheGroupSize) {
    // Six groups: quasi-random points, the same at every n, so that the power is smooth in n from groups
    // of 3.
    WelchPower model(welchDesign({0, 0.4, 0.8, 0.4, 0, 1}, {1, 4, 1, 9, 2, 4}, {1, 1, 2, 1, 2, 1}));
    const double effect = model.noncentralityPerGroupSize(1, 1);
    double previous = 0.0;
    for (std::int64_t n = 3; n <= 24; ++n) {
        const double power = model.power(0.05, effect, n);
        EXPECT_GT(power, previous) << "n " << n;
        previous = power;
    }
}

TEST(WelchPowerTest, ComputingTimeIsBoundedByTheRequestsBudget) {
    // 1000 target powers at different beta scales, each its own search: far more than 1 ms of computing.
    StudyDesignDocument doc;
    doc.test = "WELCH";
    doc.means = {"0", "1", "2"};
    doc.variances = {"1", "4", "9"};
    doc.relativeSizes = {"1", "2", "3"};
    doc.solvingForPower = false;
    doc.nominalPowers = {"0.9"};
    doc.betaScales.clear();
    // The scales run from 0.001000 to 1.000000, all different, so no two targets share a
    // noncentrality.
    for (int i = 1; i <= 1000; ++i)
        doc.betaScales.push_back(std::to_string(0.001 * i));
    // The service is called directly and not through the server, so that the test can hand it a
    // budget of its own. The error text is expected to name that same limit.
    ComputeBudget budget{std::chrono::milliseconds(1)};
    const PowerAnswer answer = PowerService::answer(SolveFor::SampleSize, doc.text(), budget);
    EXPECT_EQ(answer.status, 422);
    EXPECT_NE(answer.error.find("more computing than one request may take (1 ms)"), std::string::npos)
        << answer.error;
}

// Covers both kinds of test, each against a known power, and the seed's role: the same seed has to
// repeat the result exactly, another has to change it.
TEST(WelchSimulationTest, SimulatedTestsAgreeWithTheirPowersAndRepeatWithTheSeed) {
    // 200,000 runs: a standard error of about 0.001, so 0.005 is five of them.
    const std::int64_t runs = 200000;
    const SimulatedPower welch =
        simulateTest(TestKind::Welch, {0, 1, 2}, {1, 4, 9}, {10, 20, 30}, 0.05, runs, 7);
    // The simulation takes actual group sizes and the model relative ones: 10, 20, 30 is n = 10
    // with 1, 2, 3.
    WelchPower model(welchDesign({0, 1, 2}, {1, 4, 9}, {1, 2, 3}));
    EXPECT_NEAR(welch.power, model.power(0.05, model.noncentralityPerGroupSize(1, 1), 10), 0.005);
    // The standard error is that of a proportion, sqrt(p(1 - p) / runs), which for 200,000 runs is
    // at most about 0.0011, at p = 0.5.
    EXPECT_NEAR(welch.standardError, std::sqrt(welch.power * (1 - welch.power) / runs), 1e-15);
    EXPECT_EQ(simulateTest(TestKind::Welch, {0, 1, 2}, {1, 4, 9}, {10, 20, 30}, 0.05, runs, 7).power,
              welch.power);
    EXPECT_NE(simulateTest(TestKind::Welch, {0, 1, 2}, {1, 4, 9}, {10, 20, 30}, 0.05, runs, 8).power,
              welch.power);

    // The classic F test is exact under its model: the worked example's power at n = 10.
    const SimulatedPower classic =
        simulateTest(TestKind::Unirep, {0, 1.5, 3}, {4, 4, 4}, {10, 10, 20}, 0.05, runs, 7);
    // The tolerance follows the simulation's own standard error: near a power of 0.932 that is
    // about 0.00056, so the result may be off by about 0.0022.
    EXPECT_NEAR(classic.power, 0.932213174800945, 4 * classic.standardError);
    // With no effect each test rejects at about its level.
    EXPECT_NEAR(simulateTest(TestKind::Unirep, {1, 1}, {2, 2}, {5, 15}, 0.05, runs, 3).power, 0.05, 0.0025);
}

} // namespace
