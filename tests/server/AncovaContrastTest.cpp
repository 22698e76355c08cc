// SPDX-License-Identifier: GPL-3.0-or-later
// Planned contrasts and covariates (ANCOVA): the real server's answers against scipy's noncentral t and a
// high-precision integration over the covariates, against simulations of the adjusted tests themselves
// (data/ancova_reference.json, made by data/make_ancova_reference.py), no covariate giving the classic test's
// answers exactly, every route adjusted alike, and the refusals of what the document may not ask.

#include "PowerServerFixture.h"
#include "StudyDesignDocument.h"
#include "server/core/NumberText.h"
#include "server/service/PowerCurvePoints.h"
#include "server/stats/AncovaPower.h"
#include "server/stats/OneWayAnovaPower.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

using nlohmann::json;

namespace {

using namespace sorvex::power;

// The server's powers agree with the script's integrations (double-precision noncentral t and F under a
// QUADPACK integral over B) to this.
constexpr double referenceTolerance = 1e-9;

const json& reference() {
    static const json data = [] {
        std::ifstream in(SORVEX_TEST_SERVER_DATA_DIR "/ancova_reference.json");
        return json::parse(in);
    }();
    return data;
}

std::string text(const json& number) {
    return number.is_string() ? number.get<std::string>() : number.dump();
}

std::vector<std::string> texts(const json& list) {
    std::vector<std::string> out;
    for (const json& v : list)
        out.push_back(text(v));
    return out;
}

StudyDesignDocument documentOf(const json& c) {
    StudyDesignDocument doc;
    doc.means = texts(c["means"]);
    doc.relativeSizes = texts(c["relativeSizes"]);
    if (c.contains("variance")) doc.variance = text(c["variance"]);
    if (c.contains("variances")) {
        doc.test = "WELCH";
        doc.variances = texts(c["variances"]);
    }
    doc.alphas = {text(c["alpha"])};
    if (c.value("covariates", 0) > 0) {
        doc.covariateCount = std::to_string(c["covariates"].get<int>());
        doc.covariateRSquared = text(c["rSquared"]);
    }
    if (c.contains("n")) doc.sampleSizes = {text(c["n"])};
    return doc;
}

TEST_F(PowerServerTest, ContrastPowersAndTargetSizesAreScipysNoncentralT) {
    for (const json& c : reference()["contrasts"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        StudyDesignDocument doc = documentOf(c);
        for (std::size_t j = 0; j < c["contrasts"].size(); ++j)
            doc.contrasts.push_back({"contrast " + std::to_string(j + 1), texts(c["contrasts"][j])});
        const bool powerMode = c.contains("sampleSizes");
        if (powerMode) {
            doc.sampleSizes = texts(c["sampleSizes"]);
        } else {
            doc.solvingForPower = false;
            doc.nominalPowers = texts(c["nominalPowers"]);
        }
        const HttpAnswer answer = post("/power/contrast", doc.text());
        ASSERT_EQ(answer.status, 200) << answer.body;
        const json rows = answer.json();
        const json& expected = powerMode ? c["powers"] : c["targetTotalSampleSizes"];
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const json& contrasts = rows[i]["contrasts"];
            ASSERT_EQ(contrasts.size(), c["contrasts"].size());
            for (std::size_t j = 0; j < contrasts.size(); ++j) {
                EXPECT_EQ(contrasts[j]["name"], "contrast " + std::to_string(j + 1));
                if (powerMode) {
                    EXPECT_NEAR(contrasts[j]["power"].get<double>(), expected[i][j].get<double>(),
                                referenceTolerance)
                        << "row " << i << ", contrast " << j + 1;
                } else {
                    EXPECT_EQ(rows[i]["targetPower"].get<double>(), std::stod(doc.nominalPowers[i]));
                    EXPECT_EQ(contrasts[j]["targetTotalSampleSize"], expected[i][j])
                        << "row " << i << ", contrast " << j + 1;
                }
            }
        }
    }
}

TEST_F(PowerServerTest, WelchContrastMatchesTheSimulatedTest) {
    for (const json& c : reference()["welchContrasts"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        StudyDesignDocument doc = documentOf(c);
        doc.contrasts = {{"planned", texts(c["coefficients"])}};
        const HttpAnswer answer = post("/power/contrast", doc.text());
        ASSERT_EQ(answer.status, 200) << answer.body;
        const double power = answer.json().at(0)["contrasts"].at(0)["power"].get<double>();
        const double se = c["simulatedStandardError"].get<double>();
        int used = 0;
        for (const json& coefficient : c["coefficients"])
            used += coefficient.get<double>() != 0.0;
        if (used == 2) {
            // Welch's t of two groups: the test's own power, which Satterthwaite's df understate.
            EXPECT_NEAR(power, c["simulatedPower"].get<double>(), 3 * se);
            EXPECT_GT(std::fabs(power - c["satterthwaitePower"].get<double>()), 1e-4);
        } else {
            // More groups: Satterthwaite's t, within 2 standard errors of the simulated test here.
            EXPECT_NEAR(power, c["satterthwaitePower"].get<double>(), referenceTolerance);
            EXPECT_NEAR(power, c["simulatedPower"].get<double>(), 3 * se);
        }
    }
}

TEST_F(PowerServerTest, CovariateAdjustedPowerIsTheExpectationOverBAndMatchesTheSimulatedAncova) {
    for (const json& c : reference()["ancova"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        StudyDesignDocument doc = documentOf(c);
        if (c.contains("contrast")) doc.contrasts = {{"planned", texts(c["contrast"])}};
        const HttpAnswer answer = post("/power/power", doc.text());
        ASSERT_EQ(answer.status, 200) << answer.body;
        const double power = answer.json().at(0)["actualPower"].get<double>();
        EXPECT_NEAR(power, c["expectedPower"].get<double>(), referenceTolerance);
        const double se = c["simulatedStandardError"].get<double>();
        EXPECT_NEAR(power, c["simulatedPower"].get<double>(), 3 * se);
        // The formula that treats the covariates as fixed is off by more than the simulation's noise.
        EXPECT_GT(c["fixedCovariatePower"].get<double>() - c["simulatedPower"].get<double>(), 3 * se);
        if (c.contains("contrast")) {
            const HttpAnswer contrast = post("/power/contrast", doc.text());
            ASSERT_EQ(contrast.status, 200) << contrast.body;
            const double contrastPower = contrast.json().at(0)["contrasts"].at(0)["power"].get<double>();
            EXPECT_NEAR(contrastPower, c["expectedContrastPower"].get<double>(), referenceTolerance);
            EXPECT_NEAR(contrastPower, c["simulatedContrastPower"].get<double>(),
                        3 * c["simulatedContrastStandardError"].get<double>());
        }
    }
}

AnovaDesign design(std::vector<double> means, std::vector<std::int64_t> sizes, double variance) {
    AnovaDesign d;
    d.means = std::move(means);
    d.relativeSizes = std::move(sizes);
    d.variance = variance;
    d.groupVariances.assign(d.means.size(), variance);
    return d;
}

TEST(AncovaPowerTest, NoCovariateGivesTheClassicTestsPowersAndSizesExactly) {
    for (const AnovaDesign& d : {design({0, 1.5, 3}, {1, 1, 2}, 4), design({0, 0.2}, {1, 3}, 1),
                                 design({1, 1.1, 1.2, 1.3, 2}, {1, 1, 1, 1, 1}, 0.5)}) {
        OneWayAnovaPower classic(d);
        AncovaPower adjusted(d);
        const double effect = classic.noncentralityPerGroupSize(1.5, 0.8);
        ASSERT_EQ(adjusted.noncentralityPerGroupSize(1.5, 0.8), effect);
        for (double alpha : {0.01, 0.05}) {
            for (std::int64_t n : {3, 17, 250, 100000})
                EXPECT_EQ(adjusted.power(alpha, effect, n), classic.power(alpha, effect, n)) << n;
            for (double target : {0.5, 0.8, 0.95, 0.999})
                EXPECT_EQ(adjusted.smallestGroupSize(alpha, effect, target),
                          classic.smallestGroupSize(alpha, effect, target))
                    << target;
        }
    }
}

TEST_F(PowerServerTest, CovariateSampleSizeIsTheSmallestReachingTheTargetAndAboutHalfTheClassic) {
    StudyDesignDocument doc;
    doc.means = {"0", "0.5", "1"};
    doc.relativeSizes = {"1", "1", "1"};
    doc.solvingForPower = false;
    doc.nominalPowers = {"0.8", "0.9"};
    const json classic = post("/power/samplesize", doc.text()).json();
    doc.covariateCount = "1";
    doc.covariateRSquared = "0.50";
    const HttpAnswer answer = post("/power/samplesize", doc.text());
    ASSERT_EQ(answer.status, 200) << answer.body;
    const json adjusted = answer.json();
    ASSERT_EQ(adjusted.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const long long total = adjusted[i]["totalSampleSize"].get<long long>();
        const double ratio = double(total) / classic[i]["totalSampleSize"].get<double>();
        EXPECT_GT(ratio, 0.5);
        EXPECT_LT(ratio, 0.6);
        StudyDesignDocument check = doc;
        check.solvingForPower = true;
        check.sampleSizes = {std::to_string(total / 3 - 1), std::to_string(total / 3)};
        const json powers = post("/power/power", check.text()).json();
        EXPECT_LT(powers[0]["actualPower"].get<double>(), std::stod(doc.nominalPowers[i]));
        EXPECT_GE(powers[1]["actualPower"].get<double>(), std::stod(doc.nominalPowers[i]));
        EXPECT_EQ(powers[1]["actualPower"], adjusted[i]["actualPower"]);
    }
}

// The follow-up routes see the same adjusted test: the smallest detectable effect reproduces the target,
// a pair's power is the contrast of those two groups at the pairs' alpha, and the curve passes through the
// table's powers.
TEST_F(PowerServerTest, EveryRouteTakesTheCovariate) {
    StudyDesignDocument doc;
    doc.means = {"0", "0.5", "1"};
    doc.relativeSizes = {"1", "1", "2"};
    doc.sampleSizes = {"8"};
    doc.covariateCount = "2";
    doc.covariateRSquared = "0.4";
    const double power = post("/power/power", doc.text()).json().at(0)["actualPower"].get<double>();

    const HttpAnswer sensitivity = post("/power/sensitivity", doc.text());
    ASSERT_EQ(sensitivity.status, 200) << sensitivity.body;
    const double scale = sensitivity.json().at(0)["meanDifferenceScale"].get<double>();
    StudyDesignDocument scaled = doc;
    scaled.betaScales = {numberText(scale)};
    EXPECT_NEAR(post("/power/power", scaled.text()).json().at(0)["actualPower"].get<double>(), 0.8, 1e-9);
    // Cohen's f stays in units of the within-group standard deviation (sigma, not sigma sqrt(1 - R^2)):
    // f^2 = scale^2 sum(n_i (mu_i - m)^2) / (N sigma^2), m = 0.625.
    const double spread = (8 * 0.625 * 0.625 + 8 * 0.125 * 0.125 + 16 * 0.375 * 0.375) / 32;
    EXPECT_NEAR(sensitivity.json().at(0)["effectSizeF"].get<double>(), scale * std::sqrt(spread), 1e-9);

    const HttpAnswer pairwise = post("/power/pairwise", doc.text());
    ASSERT_EQ(pairwise.status, 200) << pairwise.body;
    const json pairs = pairwise.json().at(0);
    StudyDesignDocument contrast = doc;
    contrast.alphas = {numberText(pairs["comparisonAlpha"].get<double>())};
    contrast.contrasts = {{"1 against 3", {"-1", "0", "1"}}};
    const json answer = post("/power/contrast", contrast.text()).json();
    EXPECT_NEAR(answer.at(0)["contrasts"].at(0)["power"].get<double>(),
                pairs["pairs"][1]["power"].get<double>(), 1e-15);

    bool throughTable = false;
    for (const CurvePoint& point : powerCurvePoints(doc.text())) {
        EXPECT_GE(point.total, 8) << "the smallest total leaves N - k - q = 3 error df";
        if (point.total == 32) throughTable = point.power == power;
    }
    EXPECT_TRUE(throughTable);
}

TEST_F(PowerServerTest, RefusesContrastsAndCovariatesItCannotTake) {
    struct Case {
        const char* what;
        void (*change)(StudyDesignDocument&);
        const char* path;
        int status;
        const char* entry;
        const char* message;
    };
    const Case cases[] = {
        {"coefficients that do not add up to 0",
         [](StudyDesignDocument& d) {
             d.contrasts = {{"trend", {"-1", "0", "1.5"}}};
         },
         "/power/contrast", 400, "contrastList[0].coefficients",
         "The coefficients of the contrast \"trend\" add up to 0.5; they must add up to 0 (for example -1, 0 "
         "and "
         "1)."},
        {"coefficients all 0",
         [](StudyDesignDocument& d) {
             d.contrasts = {{"none", {"0", "0", "0"}}};
         },
         "/power/contrast", 400, "contrastList[0].coefficients",
         "The coefficients of the contrast \"none\" are all 0; give at least two groups coefficients other "
         "than "
         "0."},
        {"a coefficient short",
         [](StudyDesignDocument& d) {
             d.contrasts = {{"short", {"-1", "1"}}};
         },
         "/power/contrast", 400, "contrastList[0].coefficients",
         "The contrast \"short\" has 2 coefficients for 3 groups; give one for each group."},
        {"a coefficient not a number",
         [](StudyDesignDocument& d) {
             d.contrasts = {{"a", {"-1", "x", "1"}}, {"b", {"-1", "", "1"}}};
         },
         "/power/contrast", 400, "contrastList[0].coefficients[1]",
         "The coefficient of group 2 in the contrast \"a\" must be a number."},
        {"eleven contrasts",
         [](StudyDesignDocument& d) {
             d.contrasts.assign(11, {"trend", {"-1", "0", "1"}});
         },
         "/power/contrast", 422, "contrastList",
         "The design has 11 planned contrasts, more than the limit of 10."},
        {"no contrast", [](StudyDesignDocument&) {}, "/power/contrast", 400, "contrastList",
         "No planned contrast is entered; enter at least one."},
        {"no covariate count",
         [](StudyDesignDocument& d) { d.covariateCount = " ", d.covariateRSquared = "0.5"; }, "/power/power",
         400, "covariate.count", "The number of covariates is missing."},
        {"six covariates",
         [](StudyDesignDocument& d) { d.covariateCount = "6", d.covariateRSquared = "0.5"; }, "/power/power",
         400, "covariate.count", "The number of covariates must be a whole number from 1 to 5."},
        {"R squared 0.96",
         [](StudyDesignDocument& d) { d.covariateCount = "1", d.covariateRSquared = "0.96"; },
         "/power/samplesize", 400, "covariate.rSquared",
         "The share of the within-group variance that the covariates explain (R²) must be a number from 0 to "
         "0.95."},
        {"more covariates than N - k - 1",
         [](StudyDesignDocument& d) {
             d.covariateCount = "4", d.covariateRSquared = "0.5", d.sampleSizes = {"2"};
         },
         "/power/power", 400, "covariate.count",
         "4 covariates are too many for a smallest group size of 2 (6 participants in 3 groups): the "
         "analysis "
         "can take at most 2 covariates there. Use fewer covariates, or a smallest group size of 3 or more."},
        {"a covariate with Welch's test",
         [](StudyDesignDocument& d) {
             d.test = "WELCH", d.variances = {"1", "2", "3"}, d.covariateCount = "1",
             d.covariateRSquared = "0.5";
         },
         "/power/power", 400, "covariate",
         "A covariate cannot be used with Welch's test: adjusting for covariates assumes one variance common "
         "to "
         "all groups. Choose the classic F test, or remove the covariate."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StudyDesignDocument doc;
        doc.means = {"0", "1", "2"};
        doc.relativeSizes = {"1", "1", "1"};
        doc.sampleSizes = {"10"};
        doc.nominalPowers = {"0.8"};
        doc.solvingForPower = std::string(c.path) != "/power/samplesize";
        c.change(doc);
        const HttpAnswer answer = post(c.path, doc.text());
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_EQ(answer.json().value("entry", ""), c.entry);
        EXPECT_EQ(answer.json().value("error", ""), c.message);
    }
}

} // namespace
