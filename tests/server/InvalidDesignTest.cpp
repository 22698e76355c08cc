// SPDX-License-Identifier: GPL-3.0-or-later
// Bodies that are not valid designs (400) or valid designs that cannot be answered (422): the status, a JSON
// error that says why (in the screens' words where the application's screens set the value) with the path of
// the entry at fault beside it, and never a server error.

#include "PowerServerFixture.h"
#include "StudyDesignDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

using nlohmann::json;

namespace {

// A number in a text, with a NUL inside it.
const std::string textWithNul("0.0\0"
                              "5",
                              5);

json workedExample() {
    return json::parse(StudyDesignDocument::workedExample());
}

json sampleSizeExample(const std::string& target = "0.80") {
    json doc = workedExample();
    doc["sampleSizeList"] = nullptr;
    doc["nominalPowerList"] = json::array({{{"idx", "0"}, {"value", target}}});
    return doc;
}

// The worked example for Welch's test with the given variances.
json welchExample(const std::vector<std::string>& variances) {
    json doc = workedExample();
    doc["statisticalTestList"][0]["type"] = "WELCH";
    doc["covariance"][0]["standardDeviationList"] = json::array();
    for (const std::string& v : variances)
        doc["covariance"][0]["standardDeviationList"].push_back({{"idx", "0"}, {"value", v}});
    return doc;
}

json withGroups(std::size_t k) {
    StudyDesignDocument doc;
    for (std::size_t i = 0; i < k; ++i) {
        doc.means.push_back(std::to_string(i % 3));
        doc.relativeSizes.push_back("1");
    }
    doc.sampleSizes = {"5"};
    return doc.json();
}

struct BadBody {
    const char* name;
    const char* path;
    std::function<std::string()> body;
    int status;
    const char* mentions; // the error message names the problem with this text
    const char* entry;    // the path of the entry at fault in the error's second member; null: no such member
};

void PrintTo(const BadBody& bad, std::ostream* os) {
    *os << bad.name << " (" << bad.status << ")";
}

std::string edit(json doc, const std::function<void(json&)>& change) {
    change(doc);
    return doc.dump(2);
}

std::string edited(const std::function<void(json&)>& change) {
    return edit(workedExample(), change);
}

// The worked example with the text "@" in an entry the server does not read replaced by raw JSON text, and
// padded with blanks to at least the given size.
std::string withRawEntry(const std::string& raw, std::size_t size = 0) {
    std::string text = edited([](json& d) { d["participantLabel"] = "@"; });
    text.replace(text.find("\"@\""), 3, raw);
    if (text.size() < size) text.append(size - text.size(), ' ');
    return text;
}

const char* power = "/power/power";
const char* sampleSize = "/power/samplesize";

const BadBody badBodies[] = {
    // Not a study design document at all.
    {"EmptyBody", power, [] { return std::string(); }, 400, "not JSON", nullptr},
    {"TruncatedJson", power, [] { return std::string(StudyDesignDocument::workedExample()).substr(0, 200); },
     400, "not JSON", nullptr},
    {"InvalidUtf8", power, [] { return std::string("{\"alphaList\": \"\xff\xfe\"}"); }, 400, "not JSON",
     nullptr},
    {"ListInsteadOfObject", power, [] { return std::string("[1, 2]"); }, 400, "must be a JSON object",
     nullptr},
    {"NestedTooDeep", power, [] { return std::string(40, '[') + std::string(40, ']'); }, 400,
     "deeper than 32", nullptr},
    {"NestedTooDeepInAnUnreadEntry", power,
     [] { return withRawEntry(std::string(40, '[') + std::string(40, ']'), 8 * 1024); }, 400,
     "deeper than 32", nullptr},
    {"NestedTooDeepInALargeBody", power,
     [] { return withRawEntry(std::string(40, '[') + std::string(40, ']'), 200 * 1024); }, 400,
     "deeper than 32", nullptr},
    {"SyntaxErrorInAnUnreadEntry", power, [] { return withRawEntry("[tru]"); }, 400, "not JSON", nullptr},
    {"NumberBeyondDoubles", power, [] { return withRawEntry("1e400"); }, 400, "not JSON", nullptr},
    {"WholeNumberBeyond64Bits", power, [] { return withRawEntry("123456789012345678901234567890"); }, 400,
     "a whole number written without a decimal point or exponent must lie within 64 bits", nullptr},
    // Missing and mistyped entries.
    {"MissingAlphaList", power, [] { return edited([](json& d) { d.erase("alphaList"); }); }, 400,
     "alphaList: missing", "alphaList"},
    {"AlphaListNotAList", power, [] { return edited([](json& d) { d["alphaList"] = json::object(); }); }, 400,
     "alphaList: must be a list", "alphaList"},
    {"AlphaEntryNotAnObject", power, [] { return edited([](json& d) { d["alphaList"] = {5}; }); }, 400,
     "alphaList[0]: must be an object", "alphaList[0]"},
    {"EmptyAlphaList", power, [] { return edited([](json& d) { d["alphaList"] = json::array(); }); }, 400,
     "alphaList: must hold at least one entry", "alphaList"},
    {"AlphaBoolean", power, [] { return edited([](json& d) { d["alphaList"][0]["alphaValue"] = true; }); },
     400, "alphaList[0].alphaValue: must be a number", "alphaList[0].alphaValue"},
    {"AlphaText", power, [] { return edited([](json& d) { d["alphaList"][0]["alphaValue"] = "abc"; }); }, 400,
     "The type I error must be a number between 0 and 1.", "alphaList[0].alphaValue"},
    {"AlphaInfinite", power, [] { return edited([](json& d) { d["alphaList"][0]["alphaValue"] = "inf"; }); },
     400, "The type I error must be a number between 0 and 1.", "alphaList[0].alphaValue"},
    {"AlphaHexadecimal", power,
     [] { return edited([](json& d) { d["alphaList"][0]["alphaValue"] = "0x1p-4"; }); }, 400,
     "The type I error must be a number between 0 and 1.", "alphaList[0].alphaValue"},
    {"AlphaZero", power, [] { return edited([](json& d) { d["alphaList"][0]["alphaValue"] = "0"; }); }, 400,
     "The type I error must be a number between 0 and 1.", "alphaList[0].alphaValue"},
    {"AlphaOne", power, [] { return edited([](json& d) { d["alphaList"][0]["alphaValue"] = "1,0"; }); }, 400,
     "The type I error must be a number between 0 and 1.", "alphaList[0].alphaValue"},
    {"NoFactor", power,
     [] { return edited([](json& d) { d["betweenParticipantFactorList"] = json::array(); }); }, 400,
     "exactly one", "betweenParticipantFactorList"},
    {"OneGroup", power,
     [] {
         return edited([](json& d) {
             d["betweenParticipantFactorList"][0]["categoryList"] =
                 json::array({{{"idx", "0"}, {"category", "1"}}});
             d["relativeGroupSizeList"] = json::array({{{"idx", "0"}, {"value", "1"}}});
             d["matrixSet"][0]["data"]["data"] = json::array({json::array({"0"})});
         });
     },
     400, "The design has 1 group; it needs at least 2 groups.",
     "betweenParticipantFactorList[0].categoryList"},
    {"TooFewRelativeSizes", power,
     [] { return edited([](json& d) { d["relativeGroupSizeList"].erase(2); }); }, 400,
     "relativeGroupSizeList: holds 2 entries for 3 groups", "relativeGroupSizeList"},
    {"TooFewMeans", power, [] { return edited([](json& d) { d["matrixSet"][0]["data"]["data"].erase(2); }); },
     400, "holds 2 rows of means for 3 groups", "matrixSet[0].data.data"},
    {"TwoColumnsOfMeans", power,
     [] { return edited([](json& d) {
              d["matrixSet"][0]["data"]["data"][1] = json::array({"1", "2"});
          }); },
     400, "matrixSet[0].data.data[1]: must be a list of one mean", "matrixSet[0].data.data[1]"},
    {"MeanWithTwoSeparators", power,
     [] { return edited([](json& d) { d["matrixSet"][0]["data"]["data"][1][0] = "1.000,5"; }); }, 400,
     "The mean of group 2 must be a number.", "matrixSet[0].data.data[1][0]"},
    {"MeanLeftEmpty", power,
     [] { return edited([](json& d) { d["matrixSet"][0]["data"]["data"][2][0] = ""; }); }, 400,
     "The mean of group 3 is missing.", "matrixSet[0].data.data[2][0]"},
    {"VarianceLeftEmpty", power,
     [] { return edited([](json& d) { d["covariance"][0]["standardDeviationList"][0]["value"] = " "; }); },
     400, "The variance is missing.", "covariance[0].standardDeviationList[0].value"},
    {"VarianceNotANumber", power,
     [] { return edited([](json& d) { d["covariance"][0]["standardDeviationList"][0]["value"] = "4x"; }); },
     400, "The variance must be a number above 0.", "covariance[0].standardDeviationList[0].value"},
    {"NoBetaMatrix", power, [] { return edited([](json& d) { d["matrixSet"][0]["name"] = "gamma"; }); }, 400,
     "no matrix named \"beta\"", "matrixSet"},
    {"NoResponseCovariance", power, [] { return edited([](json& d) { d["covariance"][0].erase("name"); }); },
     400, "__RESPONSE_COVARIANCE__", "covariance"},
    {"VarianceZero", power,
     [] { return edited([](json& d) { d["covariance"][0]["standardDeviationList"][0]["value"] = "0"; }); },
     400, "The variance must be a number above 0.", "covariance[0].standardDeviationList[0].value"},
    {"VarianceNegative", power,
     [] { return edited([](json& d) { d["covariance"][0]["standardDeviationList"][0]["value"] = "-4"; }); },
     400, "The variance must be a number above 0.", "covariance[0].standardDeviationList[0].value"},
    {"TwoVariances", power,
     [] {
         return edited([](json& d) {
             d["covariance"][0]["standardDeviationList"].push_back({{"idx", "0"}, {"value", "4"}});
         });
     },
     400,
     "covariance[0].standardDeviationList: holds 2 entries; the classic F test (\"UNIREP\") takes exactly "
     "one, the "
     "variance common to all groups (a variance for each group needs Welch's test, \"WELCH\")",
     "covariance[0].standardDeviationList"},
    // Welch's test: one variance per group, or one for all; each group needs two participants.
    {"WelchVarianceOfGroupMissing", power,
     [] {
         return edit(welchExample({"4", "", "1"}), [](json&) {});
     },
     400, "The variance of group 2 is missing.", "covariance[0].standardDeviationList[1].value"},
    {"WelchVarianceOfGroupZero", power,
     [] {
         return edit(welchExample({"4", "1", "0"}), [](json&) {});
     },
     400, "The variance of group 3 must be a number above 0.",
     "covariance[0].standardDeviationList[2].value"},
    {"WelchOneVarianceMissing", power, [] { return edit(welchExample({" "}), [](json&) {}); }, 400,
     "The variance is missing.", "covariance[0].standardDeviationList[0].value"},
    {"WelchVariancesForTooFewGroups", power,
     [] {
         return edit(welchExample({"4", "1"}), [](json&) {});
     },
     400,
     "covariance[0].standardDeviationList: holds 2 entries for 3 groups; Welch's test takes one variance for "
     "each group, or one that all groups share",
     "covariance[0].standardDeviationList"},
    {"WelchGroupOfOne", power,
     [] {
         return edit(welchExample({"4", "1", "2"}), [](json& d) { d["sampleSizeList"][0]["value"] = "1"; });
     },
     400,
     "A smallest group size of 1 gives group 1 a single participant; Welch's test needs 2 or more in every "
     "group to estimate its variance, so it must be 2 or more.",
     "sampleSizeList[0].value"},
    {"UnknownTest", power,
     [] { return edited([](json& d) { d["statisticalTestList"][0]["type"] = "HLT"; }); }, 400,
     "statisticalTestList[0].type: \"HLT\" is not a test the server computes: \"UNIREP\" (the classic F "
     "test) "
     "or \"WELCH\" (Welch's F test)",
     "statisticalTestList[0].type"},
    {"TwoTests", power,
     [] {
         return edited([](json& d) {
             d["statisticalTestList"].push_back({{"type", "WELCH"}, {"idx", "0"}});
         });
     },
     400, "statisticalTestList: holds 2 entries; a request names exactly one test", "statisticalTestList"},
    {"TestTypeNotAText", power,
     [] { return edited([](json& d) { d["statisticalTestList"][0]["type"] = 1; }); }, 400,
     "statisticalTestList[0].type: must be a text, not a number", "statisticalTestList[0].type"},
    {"RelativeSizeFraction", power,
     [] { return edited([](json& d) { d["relativeGroupSizeList"][0]["value"] = "1,5"; }); }, 400,
     "The relative size of group 1 must be a whole number of 1 or more.", "relativeGroupSizeList[0].value"},
    {"RelativeSizeZero", power,
     [] { return edited([](json& d) { d["relativeGroupSizeList"][1]["value"] = "0"; }); }, 400,
     "The relative size of group 2 must be a whole number of 1 or more.", "relativeGroupSizeList[1].value"},
    {"BetaScaleZero", power, [] { return edited([](json& d) { d["betaScaleList"][0]["value"] = "0"; }); },
     400, "betaScaleList[0].value: the scale 0 is not positive", "betaScaleList[0].value"},
    {"SigmaScaleNegative", power,
     [] { return edited([](json& d) { d["sigmaScaleList"][0]["value"] = "-1"; }); }, 400,
     "sigmaScaleList[0].value", "sigmaScaleList[0].value"},
    {"SampleSizeListNull", power, [] { return edited([](json& d) { d["sampleSizeList"] = nullptr; }); }, 400,
     "sampleSizeList: must be a list, not null", "sampleSizeList"},
    {"SampleSizeZero", power, [] { return edited([](json& d) { d["sampleSizeList"][0]["value"] = "0"; }); },
     400, "The smallest group size \"0\" must be a whole number of 1 or more.", "sampleSizeList[0].value"},
    {"SampleSizeFraction", power,
     [] { return edited([](json& d) { d["sampleSizeList"][1]["value"] = "2,5"; }); }, 400,
     "The smallest group size \"2,5\" must be a whole number of 1 or more.", "sampleSizeList[1].value"},
    {"SampleSizeEmptyText", power,
     [] { return edited([](json& d) { d["sampleSizeList"][1]["value"] = ""; }); }, 400,
     "A smallest group size is missing.", "sampleSizeList[1].value"},
    {"NoErrorDegreesOfFreedom", power,
     [] {
         return edited([](json& d) {
             d["relativeGroupSizeList"][2]["value"] = "1";
             d["sampleSizeList"][0]["value"] = "1";
         });
     },
     400,
     "A smallest group size of 1 gives 3 participants in 3 groups, too few to estimate the variance; it must "
     "be 2 or more.",
     "sampleSizeList[0].value"},
    {"NominalPowerListMissing", sampleSize,
     [] { return edited([](json& d) { d.erase("nominalPowerList"); }); }, 400, "nominalPowerList: missing",
     "nominalPowerList"},
    {"NominalPowerOne", sampleSize, [] { return edit(sampleSizeExample("1"), [](json&) {}); }, 400,
     "The nominal power \"1\" must be a number between 0 and 1.", "nominalPowerList[0].value"},
    {"NominalPowerAboveOne", sampleSize, [] { return edit(sampleSizeExample("1,5"), [](json&) {}); }, 400,
     "The nominal power \"1,5\" must be a number between 0 and 1.", "nominalPowerList[0].value"},
    // Valid designs beyond what can be answered.
    // Powers are computed to about 1e-15: a size found for this target could have a power just below it.
    {"NominalPowerTooCloseToOne", sampleSize,
     [] { return edit(sampleSizeExample("0.9999999999999999"), [](json&) {}); }, 422,
     "the target power 0.9999999999999999 is closer to 1 than powers can be computed",
     "nominalPowerList[0].value"},
    {"SampleSizeBeyondLimit", power,
     [] { return edited([](json& d) { d["sampleSizeList"][1]["value"] = "250000001"; }); }, 422,
     "A smallest group size of 250000001 gives a total sample size of 1000000004, beyond the limit of "
     "1000000000.",
     "sampleSizeList[1].value"},
    {"SampleSizeHuge", power,
     [] { return edited([](json& d) { d["sampleSizeList"][0]["value"] = std::string(300, '9'); }); }, 422,
     "beyond the limit", "sampleSizeList[0].value"},
    {"RelativeSizeBeyondLimit", power,
     [] { return edited([](json& d) { d["relativeGroupSizeList"][0]["value"] = "2e9"; }); }, 422,
     "The relative size of group 1, 2000000000, is beyond the limit", "relativeGroupSizeList[0].value"},
    {"TooManyGroups", power, [] { return withGroups(1001).dump(); }, 422,
     "The design has 1001 groups, more than the limit of 1000.",
     "betweenParticipantFactorList[0].categoryList"},
    {"TooManyResults", power,
     [] {
         return edited([](json& d) {
             d["alphaList"] = json::array();
             for (int i = 1; i <= 40; ++i)
                 d["alphaList"].push_back({{"idx", "0"}, {"alphaValue", std::to_string(i / 50.0)}});
             d["sampleSizeList"] = json::array();
             for (int n = 2; n < 32; ++n)
                 d["sampleSizeList"].push_back({{"idx", "0"}, {"value", std::to_string(n)}});
         });
     },
     422, "asks for 1200 results", nullptr},
    {"EqualMeansNeverReachTarget", sampleSize,
     [] {
         return edit(sampleSizeExample(), [](json& d) {
             d["matrixSet"][0]["data"]["data"] = json::array({{"2,5"}, {"2.5"}, {"25e-1"}});
         });
     },
     422, "All group means are equal, so no sample size reaches a power of 0.8.",
     "nominalPowerList[0].value"},
    // A smallest group size given as text is written with digits alone: "1,000" would read as 1.
    {"SampleSizeWithThousandsSeparator", power,
     [] { return edited([](json& d) { d["sampleSizeList"][1]["value"] = "1,000"; }); }, 400,
     "The smallest group size \"1,000\" must be written with the digits 0 to 9 alone, without separators, "
     "signs or blanks.",
     "sampleSizeList[1].value"},
    {"SampleSizeWholeWithDecimals", power,
     [] { return edited([](json& d) { d["sampleSizeList"][0]["value"] = "10.0"; }); }, 400,
     "The smallest group size \"10.0\" must be written with the digits 0 to 9 alone",
     "sampleSizeList[0].value"},
    {"SampleSizeWithExponent", power,
     [] { return edited([](json& d) { d["sampleSizeList"][0]["value"] = "1e1"; }); }, 400,
     "\"1e1\" must be written with the digits 0 to 9 alone", "sampleSizeList[0].value"},
    {"SampleSizeWithBlankOrSign", power,
     [] { return edited([](json& d) { d["sampleSizeList"][0]["value"] = " +10"; }); }, 400,
     "\" +10\" must be written with the digits 0 to 9 alone", "sampleSizeList[0].value"},
    {"EffectTooSmallForTheLimit", sampleSize,
     [] {
         return edit(sampleSizeExample(), [](json& d) {
             d["matrixSet"][0]["data"]["data"] = json::array({{"0"}, {"0"}, {"1e-6"}});
         });
     },
     422, "No total sample size up to the limit of 1000000000 reaches a power of 0.8",
     "nominalPowerList[0].value"},
};

class InvalidDesignTest : public PowerServerTest, public ::testing::WithParamInterface<BadBody> {};

TEST_P(InvalidDesignTest, IsAnsweredWithItsStatusAndANamedError) {
    const BadBody& bad = GetParam();
    const HttpAnswer answer = post(bad.path, bad.body());
    EXPECT_EQ(answer.status, bad.status) << answer.body;
    EXPECT_EQ(answer.contentType, "application/json");
    const json error = answer.json();
    ASSERT_TRUE(error.is_object() && error["error"].is_string()) << answer.body;
    EXPECT_NE(error["error"].get<std::string>().find(bad.mentions), std::string::npos)
        << "error: " << error["error"].get<std::string>() << "\nexpected to mention: " << bad.mentions;
    if (bad.entry) {
        EXPECT_EQ(error.size(), 2u) << answer.body;
        EXPECT_EQ(error.value("entry", json()), bad.entry) << answer.body;
    } else {
        EXPECT_EQ(error.size(), 1u) << answer.body;
    }
}

// The message quotes the text whole, also what follows a NUL in it.
TEST_F(PowerServerTest, ErrorQuotingATextWithANulGoesOnAfterIt) {
    const HttpAnswer answer =
        post(power, edited([](json& d) { d["sampleSizeList"][0]["value"] = textWithNul; }));
    EXPECT_EQ(answer.status, 400);
    const std::string error = answer.json()["error"].get<std::string>();
    const std::size_t nul = error.find('\0');
    ASSERT_NE(nul, std::string::npos) << answer.body;
    EXPECT_EQ(error.substr(nul, 3), std::string("\0"
                                                "5\"",
                                                3))
        << answer.body;
    EXPECT_GT(error.size(), nul + 3) << "the message ends at the quoted text: " << answer.body;
}

INSTANTIATE_TEST_SUITE_P(Bodies, InvalidDesignTest, ::testing::ValuesIn(badBodies),
                         [](const ::testing::TestParamInfo<BadBody>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
