// SPDX-License-Identifier: GPL-3.0-or-later
#include "StudyDesignDocument.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

using nlohmann::json;

namespace {

json valueList(const std::vector<std::string>& values, const char* key = "value") {
    json list = json::array();
    for (const std::string& v : values)
        list.push_back({{"idx", "0"}, {key, v}});
    return list;
}

} // namespace

json StudyDesignDocument::json() const {
    nlohmann::json categories = nlohmann::json::array();
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = 0; i < means.size(); ++i) {
        categories.push_back({{"idx", "0"}, {"category", std::to_string(i + 1)}});
        rows.push_back(nlohmann::json::array({means[i]}));
    }
    const nlohmann::json factor = {{"idx", "0"}, {"predictorName", "group"}, {"categoryList", categories}};
    nlohmann::json doc = {
        {"solutionTypeEnum", solvingForPower ? "POWER" : "SAMPLE_SIZE"},
        {"participantLabel", "participant"},
        {"viewTypeEnum", "GUIDED_MODE"},
        {"alphaList", valueList(alphas, "alphaValue")},
        {"betaScaleList", valueList(betaScales)},
        {"sigmaScaleList", valueList(sigmaScales)},
        {"statisticalTestList", nlohmann::json::array({{{"type", test}, {"idx", "0"}}})},
        {"responseList", nlohmann::json::array({{{"name", "response"}, {"idx", "0"}}})},
        {"relativeGroupSizeList", valueList(relativeSizes)},
        {"sampleSizeList", solvingForPower ? valueList(sampleSizes) : nlohmann::json()},
        {"nominalPowerList", solvingForPower ? nlohmann::json() : valueList(nominalPowers)},
        {"betweenParticipantFactorList", nlohmann::json::array({factor})},
        {"covariance",
         nlohmann::json::array(
             {{{"idx", "0"},
               {"type", "UNSTRUCTURED_CORRELATION"},
               {"name", "__RESPONSE_COVARIANCE__"},
               {"standardDeviationList", valueList(variances.empty() ? std::vector{variance} : variances)},
               {"rho", "-2"},
               {"delta", "-1"},
               {"rows", "1"},
               {"columns", "1"},
               {"blob", {{"data", nlohmann::json::array({nlohmann::json::array({"1"})})}}}}})},
        {"matrixSet", nlohmann::json::array({{{"idx", "0"},
                                              {"name", "beta"},
                                              {"rows", std::to_string(means.size())},
                                              {"columns", "1"},
                                              {"data", {{"data", rows}}}}})},
        {"hypothesis",
         nlohmann::json::array(
             {{{"idx", "0"},
               {"type", "MAIN_EFFECT"},
               {"betweenParticipantFactorMapList",
                nlohmann::json::array({{{"type", "NONE"}, {"betweenParticipantFactor", factor}}})},
               {"repeatedMeasuresMapTree", nullptr}}})},
    };
    if (!covariateCount.empty())
        doc["covariate"] = {{"count", covariateCount}, {"rSquared", covariateRSquared}};
    if (!contrasts.empty()) {
        nlohmann::json list = nlohmann::json::array();
        for (const Contrast& c : contrasts)
            list.push_back({{"idx", "0"}, {"name", c.name}, {"coefficients", c.coefficients}});
        doc["contrastList"] = list;
    }
    return doc;
}

const std::string& StudyDesignDocument::workedExample() {
    static const std::string text = [] {
        std::ifstream file(SORVEX_TEST_DATA_DIR "/worked-example-power.json", std::ios::binary);
        if (!file) throw std::runtime_error("cannot read " SORVEX_TEST_DATA_DIR "/worked-example-power.json");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return text;
}
