// SPDX-License-Identifier: GPL-3.0-or-later
// Answers of the real server against high-precision reference values (data/power_reference.json, made by
// data/make_power_reference.py with mpmath at 50 digits; see there how each value was produced).

#include "PowerServerFixture.h"
#include "ReferenceCases.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Powers must agree with the references to this absolute tolerance; sample sizes exactly.
constexpr double powerTolerance = 1e-12;

std::vector<ReferenceCase> powerCases() {
    return referenceCases(SORVEX_POWER_REFERENCE);
}

// The entries every result object carries besides the answer itself.
void expectDescription(const json& result, const json& expected) {
    EXPECT_EQ(result["test"], json({{"type", "UNIREP"}}));
    // Exact equality is intended for the inputs echoed here and below: the server's number must
    // parse to the same double as the reference text.
    EXPECT_EQ(result["alpha"]["alphaValue"].get<double>(), decimal(expected["alpha"]));
    EXPECT_EQ(result["betaScale"]["value"].get<double>(), decimal(expected["betaScale"]));
    EXPECT_EQ(result["sigmaScale"]["value"].get<double>(), decimal(expected["sigmaScale"]));
    EXPECT_EQ(result["powerMethod"], json({{"powerMethodEnum", "CONDITIONAL"}}));
    EXPECT_TRUE(result["quantile"].is_null());
    EXPECT_TRUE(result["confidenceInterval"].is_null());
    // A total written as 40.0 fails here, although the get<long long>() in the tests would accept
    // it.
    EXPECT_TRUE(result["totalSampleSize"].is_number_integer()) << result;
    EXPECT_TRUE(result["actualPower"].is_number()) << result;
}

class ReferencePowerTest : public PowerServerTest, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(ReferencePowerTest, PowerAtEachSampleSizeMatchesReference) {
    const json& c = GetParam().data;
    const HttpAnswer answer = post("/power/power", documentFor(c, true).text());
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.contentType, "application/json");
    const json results = answer.json();
    const json& expected = c["power"];
    // Stops the test on a mismatch, because the loop indexes both lists with the same i. Results
    // must also come in the order of the reference list.
    ASSERT_EQ(results.size(), expected.size()) << answer.body;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("result " + std::to_string(i) + ": " + expected[i].dump());
        expectDescription(results[i], expected[i]);
        EXPECT_TRUE(results[i]["nominalPower"].is_null());
        EXPECT_EQ(results[i]["totalSampleSize"].get<long long>(),
                  expected[i]["totalSampleSize"].get<long long>());
        EXPECT_NEAR(results[i]["actualPower"].get<double>(), decimal(expected[i]["power"]), powerTolerance);
    }
}

TEST_P(ReferencePowerTest, SmallestSampleSizeForEachTargetMatchesReference) {
    const json& c = GetParam().data;
    const HttpAnswer answer = post("/power/samplesize", documentFor(c, false).text());
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.contentType, "application/json");
    const json results = answer.json();
    const json& expected = c["sampleSize"];
    ASSERT_EQ(results.size(), expected.size()) << answer.body;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("result " + std::to_string(i) + ": " + expected[i].dump());
        expectDescription(results[i], expected[i]);
        // The target is echoed exactly, whereas the actual power below is the one reached at the
        // whole sample size found, and gets the tolerance.
        EXPECT_EQ(results[i]["nominalPower"]["value"].get<double>(), decimal(expected[i]["nominalPower"]));
        EXPECT_EQ(results[i]["totalSampleSize"].get<long long>(),
                  expected[i]["totalSampleSize"].get<long long>());
        EXPECT_NEAR(results[i]["actualPower"].get<double>(), decimal(expected[i]["power"]), powerTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, ReferencePowerTest, ::testing::ValuesIn(powerCases()), caseIdentifier);

class WorkedExampleTest : public PowerServerTest {
protected:
    static json reference() { return powerCases().at(0).data; }
};

TEST_F(WorkedExampleTest, DocumentAsTheApplicationSendsItIsAnswered) {
    const HttpAnswer answer = post("/power/power", StudyDesignDocument::workedExample());
    ASSERT_EQ(answer.status, 200) << answer.body;
    const json results = answer.json();
    ASSERT_EQ(results.size(), 2u);
    // The totals are four times the smallest group sizes, 10 and 20.
    EXPECT_EQ(results[0]["totalSampleSize"], 40);
    EXPECT_EQ(results[1]["totalSampleSize"], 80);
    EXPECT_NEAR(results[0]["actualPower"].get<double>(), decimal(reference()["power"][0]["power"]),
                powerTolerance);
    EXPECT_NEAR(results[1]["actualPower"].get<double>(), decimal(reference()["power"][1]["power"]),
                powerTolerance);
}

TEST_F(WorkedExampleTest, SampleSizeVariantWithSlotsZeroAndTwoIsAnswered) {
    // The same design solved for sample size with the nominal powers 0.80 and 0.95.
    json doc = json::parse(StudyDesignDocument::workedExample());
    doc["solutionTypeEnum"] = "SAMPLE_SIZE";
    // A null list of sizes must be accepted when the size is what is being solved for.
    doc["sampleSizeList"] = nullptr;
    // Both entries carry idx "0", yet two results are expected in list order, so entries must not
    // be merged by idx. The library turns each inner list of string-led pairs into an object.
    doc["nominalPowerList"] =
        json::array({{{"idx", "0"}, {"value", "0.80"}}, {{"idx", "0"}, {"value", "0.95"}}});
    const HttpAnswer answer = post("/power/samplesize", doc.dump(2));
    ASSERT_EQ(answer.status, 200) << answer.body;
    const json results = answer.json();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["nominalPower"]["value"], 0.8);
    // With four participants for each one in the smallest group, the totals move in steps of 4: 32
    // is a smallest group of 8, and 44 one of 11.
    EXPECT_EQ(results[0]["totalSampleSize"], 32);
    EXPECT_EQ(results[1]["nominalPower"]["value"], 0.95);
    EXPECT_EQ(results[1]["totalSampleSize"], 44);
}

TEST_F(WorkedExampleTest, NumbersMayArriveAsJsonNumbers) {
    json doc = json::parse(StudyDesignDocument::workedExample());
    doc["alphaList"][0]["alphaValue"] = 0.05;
    doc["relativeGroupSizeList"][2]["value"] = 2;
    doc["sampleSizeList"][0]["value"] = 10;
    doc["sampleSizeList"][1]["value"] = 20.0; // a whole number written as a real
    // Three rows of one column, nested as a matrix, mixing whole numbers and a real.
    doc["matrixSet"][0]["data"]["data"] =
        json::array({json::array({0}), json::array({1.5}), json::array({3})});
    doc["covariance"][0]["standardDeviationList"][0]["value"] = 4;
    const HttpAnswer asNumbers = post("/power/power", doc.dump());
    const HttpAnswer asTexts = post("/power/power", StudyDesignDocument::workedExample());
    ASSERT_EQ(asNumbers.status, 200) << asNumbers.body;
    // Comparing the bodies as text also requires that the way a number was written in the request
    // leaves no trace in the answer.
    EXPECT_EQ(asNumbers.body, asTexts.body);
}

TEST_F(WorkedExampleTest, SameDesignInOtherJsonTextsGivesTheSameAnswer) {
    const std::string document = StudyDesignDocument::workedExample();
    const HttpAnswer plain = post("/power/power", document);
    ASSERT_EQ(plain.status, 200) << plain.body;
    // A byte order mark; a large body (parsed apart from the small ones); an entry given twice, read as a map
    // reads it: the last one counts.
    std::string twice = document;
    // The extra list goes right after the opening brace, ahead of the document's own alphaList. If
    // the first one counted, alpha would be 0.5 and the answer would differ from the plain one.
    twice.insert(twice.find('{') + 1, R"("alphaList": [{"idx": "0", "alphaValue": "0.5"}], )");
    for (const std::string& body :
         {"\xEF\xBB\xBF" + document, document + std::string(300 * 1024, '\n'), twice}) {
        const HttpAnswer answer = post("/power/power", body);
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.body, plain.body);
    }
}

TEST_F(WorkedExampleTest, EmptyListOfSizesOrPowersIsRefusedInTheScreensWords) {
    // The application sends an empty nominal power list when no power is ticked: nothing to answer is a
    // refusal the user can act on, not a table without rows.
    json doc = json::parse(StudyDesignDocument::workedExample());
    doc["sampleSizeList"] = json::array();
    const HttpAnswer power = post("/power/power", doc.dump());
    EXPECT_EQ(power.status, 400);
    // Compares parsed objects, so key order is free but an additional or absent key fails.
    EXPECT_EQ(json::parse(power.body),
              json({{"error", "No smallest group size is entered; enter at least one."},
                    {"entry", "sampleSizeList"}}));
    // The list of sizes is still empty and solutionTypeEnum is unchanged, so the refusal expected
    // next shows that the path requested decides which list is reported.
    doc["nominalPowerList"] = json::array();
    const HttpAnswer sampleSize = post("/power/samplesize", doc.dump());
    EXPECT_EQ(sampleSize.status, 400);
    EXPECT_EQ(json::parse(sampleSize.body),
              json({{"error", "No nominal power is selected; select at least one."},
                    {"entry", "nominalPowerList"}}));
}

} // namespace
