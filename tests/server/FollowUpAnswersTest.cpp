// SPDX-License-Identifier: GPL-3.0-or-later
// The follow-up answers of the real server (the smallest detectable effect, the pairwise comparisons) against
// high-precision reference values (data/power_reference.json, made by data/make_power_reference.py with
// mpmath at 50 digits), and their errors.

#include "PowerServerFixture.h"
#include "ReferenceCases.h"
#include "server/document/StudyDesignReader.h"
#include "server/stats/PairwisePower.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

using nlohmann::json;

namespace {

// Cohen's f and the scale of the mean differences, for targets well away from alpha.
constexpr double effectTolerance = 1e-10;
// Pairwise powers: the noncentral F(1, df, delta^2) tail in double precision.
constexpr double pairPowerTolerance = 1e-10;

json reference() {
    return readReference(SORVEX_POWER_REFERENCE);
}

// A document solved for power that lists nominal powers as well, as a user's edited document may: its rows
// are still its sizes.
std::string withNominalPowers(const StudyDesignDocument& doc, const std::vector<std::string>& powers) {
    json body = doc.json();
    body["nominalPowerList"] = json::array();
    for (const std::string& p : powers)
        body["nominalPowerList"].push_back({{"idx", "0"}, {"value", p}});
    return body.dump(2);
}

class FollowUpAnswersTest : public PowerServerTest {
protected:
    // The weakest power among the pairs whose means differ, at smallest group size n.
    static double weakestPairPower(StudyDesignDocument doc, long long n) {
        doc.solvingForPower = true;
        doc.sampleSizes = {std::to_string(n)};
        const HttpAnswer answer = post("/power/pairwise", doc.text());
        EXPECT_EQ(answer.status, 200) << answer.body;
        const json results = answer.json();
        double weakest = 1.0;
        for (const json& pair : results[0]["pairs"]) {
            const auto i = pair["groups"][0].get<std::size_t>() - 1,
                       j = pair["groups"][1].get<std::size_t>() - 1;
            if (decimal(doc.means[i]) != decimal(doc.means[j]))
                weakest = std::min(weakest, pair["power"].get<double>());
        }
        return weakest;
    }
};

TEST_F(FollowUpAnswersTest, SmallestDetectableEffectMatchesReference) {
    const json references = reference();
    for (const json& c : references["sensitivity"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        const bool solvingForPower = !c.contains("nominalPowers");
        const StudyDesignDocument doc = documentFor(c, solvingForPower);
        // A power document listing a nominal power: that is its rows' target.
        const HttpAnswer answer =
            post("/power/sensitivity", c.contains("powerDocumentNominalPowers")
                                           ? withNominalPowers(doc, texts(c["powerDocumentNominalPowers"]))
                                           : doc.text());
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.contentType, "application/json");
        const json results = answer.json();
        ASSERT_EQ(results.size(), c["rows"].size()) << answer.body;
        for (std::size_t i = 0; i < results.size(); ++i) {
            const json& expected = c["rows"][i];
            const json& result = results[i];
            SCOPED_TRACE(result.dump());
            EXPECT_EQ(result["alpha"]["alphaValue"].get<double>(), decimal(expected["alpha"]));
            EXPECT_EQ(result["totalSampleSize"], expected["totalSampleSize"]);
            EXPECT_EQ(result["targetPower"].get<double>(), decimal(expected["targetPower"]));
            EXPECT_NEAR(result["effectSizeF"].get<double>(), decimal(expected["effectSizeF"]),
                        effectTolerance);
            EXPECT_NEAR(result["meanDifferenceScale"].get<double>(), decimal(expected["meanDifferenceScale"]),
                        effectTolerance);

            // The means m + c (mu_i - m) give the target power at the row's size: what the answer promises.
            const double scale = result["meanDifferenceScale"].get<double>();
            StudyDesignDocument scaled = doc;
            double weighted = 0.0, total = 0.0;
            for (std::size_t g = 0; g < doc.means.size(); ++g) {
                weighted += decimal(doc.relativeSizes[g]) * decimal(doc.means[g]);
                total += decimal(doc.relativeSizes[g]);
            }
            const double grandMean = weighted / total;
            for (std::size_t g = 0; g < doc.means.size(); ++g) {
                char text[40];
                std::snprintf(text, sizeof text, "%.17g",
                              grandMean + scale * (decimal(doc.means[g]) - grandMean));
                scaled.means[g] = text;
            }
            scaled.solvingForPower = true;
            scaled.sampleSizes = {std::to_string(expected["smallestGroupSize"].get<int>())};
            const HttpAnswer power = post("/power/power", scaled.text());
            ASSERT_EQ(power.status, 200) << power.body;
            EXPECT_NEAR(power.json()[0]["actualPower"].get<double>(), result["targetPower"].get<double>(),
                        1e-9);
        }
    }
}

TEST_F(FollowUpAnswersTest, PublishedSensitivityOfFourGroupsOf25) {
    // 4 groups of 25, alpha 0.05, power 0.80: f = 0.33699 (exact; a published 0.3369881 is off in the sixth
    // digit).
    StudyDesignDocument doc;
    doc.means = {"10", "11", "12", "13"};
    doc.variance = "2";
    doc.relativeSizes = {"1", "1", "1", "1"};
    doc.sampleSizes = {"25"};
    const HttpAnswer answer = post("/power/sensitivity", doc.text());
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_NEAR(answer.json()[0]["effectSizeF"].get<double>(), 0.33699, 5e-6);
    EXPECT_EQ(answer.json()[0]["targetPower"], 0.8);
}

// The pooled pairs of an unequal 5-group design in both modes, and the Welch pairs of an unequal 4-group one.
TEST_F(FollowUpAnswersTest, PairwisePowersMatchReference) {
    const json references = reference();
    for (const json& c : references["pairwise"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        for (const bool solvingForPower : {true, false}) {
            SCOPED_TRACE(solvingForPower ? "solving for power" : "solving for sample size");
            if (!c.contains(solvingForPower ? "sampleSizes" : "nominalPowers")) continue;
            const StudyDesignDocument doc = documentFor(c, solvingForPower);
            const HttpAnswer answer = post("/power/pairwise", doc.text());
            ASSERT_EQ(answer.status, 200) << answer.body;
            // A power document's rows are its sizes, whatever nominal power it lists.
            if (solvingForPower) {
                const HttpAnswer listed = post("/power/pairwise", withNominalPowers(doc, {"0.90"}));
                EXPECT_EQ(listed.status, 200);
                EXPECT_EQ(listed.body, answer.body);
            }
            const json results = answer.json();
            const json& expected = c[solvingForPower ? "power" : "sampleSize"];
            ASSERT_EQ(results.size(), expected.size()) << answer.body;
            const std::size_t k = c["means"].size();
            for (std::size_t i = 0; i < results.size(); ++i) {
                const json& result = results[i];
                SCOPED_TRACE(result.dump());
                EXPECT_EQ(result["totalSampleSize"], expected[i]["totalSampleSize"]);
                EXPECT_DOUBLE_EQ(result["comparisonAlpha"].get<double>(),
                                 decimal(c["alphas"][0]) / static_cast<double>(k * (k - 1) / 2));
                if (solvingForPower) {
                    EXPECT_FALSE(result.contains("targetPower"));
                    EXPECT_FALSE(result.contains("allPairsTotalSampleSize"));
                } else {
                    EXPECT_EQ(result["targetPower"].get<double>(), decimal(expected[i]["targetPower"]));
                    EXPECT_EQ(result["allPairsTotalSampleSize"], expected[i]["allPairsTotalSampleSize"]);
                }
                ASSERT_EQ(result["pairs"].size(), k * (k - 1) / 2);
                for (std::size_t p = 0; p < result["pairs"].size(); ++p) {
                    const json& pair = result["pairs"][p];
                    EXPECT_EQ(pair["groups"], expected[i]["pairs"][p]["groups"]);
                    EXPECT_NEAR(pair["power"].get<double>(), decimal(expected[i]["pairs"][p]["power"]),
                                pairPowerTolerance)
                        << pair;
                }
            }
        }
    }
}

TEST(WelchPairTest, PowerMatchesReference) {
    using sorvex::power::PairTest;
    sorvex::power::TwoSidedTPower powers;
    const json references = reference();
    for (const json& pair : references["welchPairs"]) {
        SCOPED_TRACE(pair.dump());
        const PairTest test = PairTest::welch(decimal(pair["difference"]), decimal(pair["variances"][0]),
                                              decimal(pair["variances"][1]), pair["sizes"][0].get<double>(),
                                              pair["sizes"][1].get<double>());
        EXPECT_NEAR(test.df, decimal(pair["df"]), 1e-12 * test.df);
        EXPECT_NEAR(test.noncentrality, decimal(pair["noncentrality"]), 1e-14);
        EXPECT_NEAR(powers.power(test, decimal(pair["alpha"])), decimal(pair["power"]), pairPowerTolerance);
    }
}

// Where Boost.Math's noncentral t gave a lower tail below 0, and noncentralities far beyond what the tail
// needs: the two-sided power against the 50-digit reference.
TEST(PairTailTest, PowerMatchesReferenceWhereTheLowerTailWentNegative) {
    sorvex::power::TwoSidedTPower powers;
    const json references = reference(); // kept: the loop runs over one of its members
    for (const json& tail : references["pairTails"]) {
        SCOPED_TRACE(tail.dump());
        const sorvex::power::PairTest test{decimal(tail["df"]), decimal(tail["noncentrality"])};
        EXPECT_NEAR(powers.power(test, decimal(tail["alpha"])), decimal(tail["power"]), pairPowerTolerance);
    }
}

// Two designs of a random sample that /power/samplesize answered and /power/pairwise refused (422): every
// pair's power is answered now. The classic one is also a reference case (PairwisePowersMatchReference).
TEST_F(FollowUpAnswersTest, DesignsWhoseLowerTailWentNegativeAreAnswered) {
    for (const char* name : {"pairwise-lower-tail-classic.json", "pairwise-lower-tail-welch.json"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(SORVEX_TEST_SERVER_DATA_DIR) + "/" + name);
        const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(body.empty());
        ASSERT_EQ(post("/power/samplesize", body).status, 200);
        const HttpAnswer answer = post("/power/pairwise", body);
        ASSERT_EQ(answer.status, 200) << answer.body;
        for (const json& row : answer.json())
            for (const json& pair : row["pairs"]) {
                EXPECT_GE(pair["power"].get<double>(), 0.0);
                EXPECT_LE(pair["power"].get<double>(), 1.0);
            }
    }
}

TEST(StudyDesignReaderTest, WhatADocumentSolvesForFollowsItsLastTopLevelLists) {
    using sorvex::power::SolveFor;
    const std::pair<std::string, SolveFor> cases[] = {
        {R"({"nominalPowerList": null, "sampleSizeList": [{"value": "10"}]})", SolveFor::Power},
        {R"({"sampleSizeList": [{"value": "10"}]})", SolveFor::Power},
        {R"({"nominalPowerList": [{"value": "0.80"}], "sampleSizeList": [{"value": "10"}]})",
         SolveFor::SampleSize},
        {R"({"nominalPowerList": [], "sampleSizeList": [{"value": "10"}]})", SolveFor::Power},
        {R"({"nominalPowerList": [], "sampleSizeList": []})", SolveFor::SampleSize},
        {R"({"nominalPowerList": [], "sampleSizeList": null})", SolveFor::SampleSize},
        {R"({"nominalPowerList": [[]]})", SolveFor::SampleSize},
        {R"({"nominalPowerList": {"value": "0.80"}})", SolveFor::Power},
        {R"({"nominalPowerList": "0.80"})", SolveFor::Power},
        {R"({"nominalPowerList": [1], "nominalPowerList": null})", SolveFor::Power},
        {R"({"nominalPowerList": null, "nominalPowerList": [1]})", SolveFor::SampleSize},
        {R"({"hypothesis": [{"nominalPowerList": [1]}], "sampleSizeList": [1]})", SolveFor::Power},
        {R"({"x": {"nominalPowerList": [1]}, "nominalPowerList": [], "sampleSizeList": [{"a": [2]}]})",
         SolveFor::Power},
        {R"([{"nominalPowerList": [1]}])", SolveFor::Power},
        {"\xEF\xBB\xBF{\"nominalPowerList\": [1]}", SolveFor::SampleSize},
        {"3", SolveFor::Power},
        {"", SolveFor::Power},
        // A document that says what it solves for is taken at its word, whatever its lists hold.
        {R"({"solutionTypeEnum": "POWER", "nominalPowerList": [{"value": "0.90"}], "sampleSizeList": [1]})",
         SolveFor::Power},
        {R"({"solutionTypeEnum": "SAMPLE_SIZE", "sampleSizeList": [{"value": "10"}]})", SolveFor::SampleSize},
        {R"({"solutionTypeEnum": "SAMPLE_SIZE", "solutionTypeEnum": "POWER", "nominalPowerList": [1]})",
         SolveFor::Power},
        {R"({"x": {"solutionTypeEnum": "POWER"}, "nominalPowerList": [1]})", SolveFor::SampleSize},
        {R"({"solutionTypeEnum": "power", "nominalPowerList": [1]})", SolveFor::SampleSize},
        {R"({"solutionTypeEnum": ["POWER"], "nominalPowerList": [1]})", SolveFor::SampleSize},
    };
    for (const auto& [body, expected] : cases)
        EXPECT_EQ(sorvex::power::StudyDesignReader::solvedFor(body), expected) << body;
}

// A document edited from the 4-group design of the published case.
std::string fourGroups(void (*edit)(StudyDesignDocument&)) {
    StudyDesignDocument doc;
    doc.means = {"0", "1", "2", "3"};
    doc.variance = "4";
    doc.relativeSizes = {"1", "1", "1", "1"};
    doc.sampleSizes = {"25"};
    edit(doc);
    return doc.text();
}

struct FollowUpError {
    const char* name;
    const char* path;
    std::string body;
    int status;
    const char* error; // a part of the message
    const char* entry; // "" when the body names none
};

void PrintTo(const FollowUpError& e, std::ostream* os) {
    *os << e.name;
}

class FollowUpErrorTest : public PowerServerTest, public ::testing::WithParamInterface<FollowUpError> {};

TEST_P(FollowUpErrorTest, IsAnsweredWithItsStatusAndANamedError) {
    const FollowUpError& e = GetParam();
    const HttpAnswer answer = post(e.path, e.body);
    EXPECT_EQ(answer.status, e.status) << answer.body;
    EXPECT_EQ(answer.contentType, "application/json");
    const json body = answer.json();
    EXPECT_NE(body["error"].get<std::string>().find(e.error), std::string::npos) << answer.body;
    if (*e.entry)
        EXPECT_EQ(body.value("entry", ""), e.entry) << answer.body;
    else
        EXPECT_FALSE(body.contains("entry")) << answer.body;
}

const FollowUpError followUpErrors[] = {
    {"equal means have no scale", "/power/sensitivity", fourGroups([](StudyDesignDocument& d) {
         d.means = {"2", "2", "2", "2"};
     }),
     422, "All group means are equal, so no scale of their differences gives a power of 0.8.",
     "matrixSet[0].data.data"},
    {"no effect within the limit reaches the target", "/power/sensitivity",
     fourGroups([](StudyDesignDocument& d) {
         d.means = {"0", "1"};
         d.relativeSizes = {"1", "2"};
         d.sampleSizes = {"1"};
         d.alphas = {"1e-10"};
     }),
     422, "No effect up to a noncentrality of 1e+09 reaches a power of 0.8 at a total sample size of 3.",
     "sampleSizeList[0].value"},
    {"equal means solving for sample size: the table's own error", "/power/sensitivity",
     fourGroups([](StudyDesignDocument& d) {
         d.means = {"2", "2", "2", "2"};
         d.solvingForPower = false;
         d.nominalPowers = {"0.80"};
     }),
     422, "All group means are equal, so no sample size reaches a power of 0.8.",
     "nominalPowerList[0].value"},
    {"invalid design, as the table answers it", "/power/pairwise",
     fourGroups([](StudyDesignDocument& d) { d.variance = "0"; }), 400,
     "The variance must be a number above 0.", "covariance[0].standardDeviationList[0].value"},
    {"target power too close to 1", "/power/pairwise", fourGroups([](StudyDesignDocument& d) {
         d.solvingForPower = false;
         d.nominalPowers = {"0.9999999999999999"};
     }),
     422, "closer to 1 than powers can be computed", "nominalPowerList[0].value"},
    {"more pairwise powers than the limit", "/power/pairwise", fourGroups([](StudyDesignDocument& d) {
         d.means.assign(500, "0");
         d.means[0] = "1";
         d.relativeSizes.assign(500, "1");
         d.sampleSizes = {"2"};
     }),
     422,
     "The request asks for 124750 pairwise powers (1 results x 124750 pairs of groups), more than the "
     "limit of 100000.",
     ""},
    {"not JSON", "/power/sensitivity", "{", 400, "the body is not JSON", ""},
};

INSTANTIATE_TEST_SUITE_P(Bodies, FollowUpErrorTest, ::testing::ValuesIn(followUpErrors),
                         [](const ::testing::TestParamInfo<FollowUpError>& info) {
                             std::string id;
                             for (const char* c = info.param.name; *c; ++c)
                                 id += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return id;
                         });

TEST_F(FollowUpAnswersTest, TargetAtOrBelowAlphaNeedsNoEffect) {
    // At a type I error of 0.9 the test rejects with probability 0.9 even with equal means.
    const HttpAnswer answer =
        post("/power/sensitivity", fourGroups([](StudyDesignDocument& d) { d.alphas = {"0.9"}; }));
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.json()[0]["effectSizeF"], 0);
    EXPECT_EQ(answer.json()[0]["meanDifferenceScale"], 0);
}

TEST_F(FollowUpAnswersTest, TotalForAllPairsIsTheSmallestAtWhichEveryDifferingPairReachesTheTarget) {
    StudyDesignDocument pooled;
    pooled.means = {"0", "0.4", "1,1", "0.4", "-0.3"};
    pooled.variance = "1.7";
    pooled.relativeSizes = {"1", "2", "1", "3", "2"};
    StudyDesignDocument welch;
    welch.means = {"0", "1.5", "3", "0,5"};
    welch.variances = {"4", "1", "9", "2,5"};
    welch.test = "WELCH";
    welch.relativeSizes = {"1", "2", "1", "3"};
    for (StudyDesignDocument doc : {pooled, welch}) {
        SCOPED_TRACE(doc.test);
        doc.solvingForPower = false;
        doc.nominalPowers = {"0.80", "0.95"};
        const HttpAnswer answer = post("/power/pairwise", doc.text());
        ASSERT_EQ(answer.status, 200) << answer.body;
        // The rows are the table's, sized by the design's own test.
        const HttpAnswer table = post("/power/samplesize", doc.text());
        ASSERT_EQ(table.status, 200) << table.body;
        const json tableResults = table.json();
        ASSERT_EQ(answer.json().size(), tableResults.size());
        for (std::size_t i = 0; i < tableResults.size(); ++i)
            EXPECT_EQ(answer.json()[i]["totalSampleSize"], tableResults[i]["totalSampleSize"]);
        long long relativeTotal = 0;
        for (const std::string& r : doc.relativeSizes)
            relativeTotal += std::stoll(r);
        for (const json& row : answer.json()) {
            const long long total = row["allPairsTotalSampleSize"].get<long long>();
            ASSERT_EQ(total % relativeTotal, 0) << row;
            const long long n = total / relativeTotal;
            const double target = row["targetPower"].get<double>();
            EXPECT_GE(weakestPairPower(doc, n), target) << row;
            EXPECT_LT(weakestPairPower(doc, n - 1), target) << row;
        }
    }
}

TEST_F(FollowUpAnswersTest, PairOutOfReachWithinTheLimitHasNoTotalForAllPairs) {
    // Groups 1 and 2 differ by 1e-6 standard deviations: the overall test is sized by group 3, but no total
    // up to 10^9 gives that pair its target.
    const HttpAnswer answer = post("/power/pairwise", fourGroups([](StudyDesignDocument& d) {
                                       d.means = {"0", "0.000001", "3"};
                                       d.relativeSizes = {"1", "1", "1"};
                                       d.variance = "1";
                                       d.solvingForPower = false;
                                       d.nominalPowers = {"0.80"};
                                   }));
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_TRUE(answer.json()[0]["allPairsTotalSampleSize"].is_null()) << answer.body;
}

TEST_F(FollowUpAnswersTest, OnlyPostIsAnswered) {
    for (const char* path : {"/power/sensitivity", "/power/pairwise"}) {
        const HttpAnswer answer = send("GET", path, "");
        EXPECT_EQ(answer.status, 405) << path;
        EXPECT_EQ(answer.header("Allow"), "POST") << path;
    }
}

} // namespace
