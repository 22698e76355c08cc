#include "StudyDesignDocument.h"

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
        {"statisticalTestList", nlohmann::json::array({{{"type", "UNIREP"}, {"idx", "0"}}})},
        {"responseList", nlohmann::json::array({{{"name", "response"}, {"idx", "0"}}})},
        {"relativeGroupSizeList", valueList(relativeSizes)},
        {"sampleSizeList", solvingForPower ? valueList(sampleSizes) : nlohmann::json()},
        {"nominalPowerList", solvingForPower ? nlohmann::json() : valueList(nominalPowers)},
        {"betweenParticipantFactorList", nlohmann::json::array({factor})},
        {"covariance", nlohmann::json::array(
                           {{{"idx", "0"},
                             {"type", "UNSTRUCTURED_CORRELATION"},
                             {"name", "__RESPONSE_COVARIANCE__"},
                             {"standardDeviationList", valueList({variance})},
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
    return doc;
}

const char* StudyDesignDocument::workedExample() {
    return R"({
  "solutionTypeEnum": "POWER",
  "participantLabel": "participant",
  "viewTypeEnum": "GUIDED_MODE",
  "alphaList": [ { "alphaValue": "0.05", "idx": "0" } ],
  "betaScaleList": [ { "value": "1", "idx": "0" } ],
  "sigmaScaleList": [ { "value": "1", "idx": "0" } ],
  "statisticalTestList": [ { "type": "UNIREP", "idx": "0" } ],
  "responseList": [ { "name": "response", "idx": "0" } ],
  "relativeGroupSizeList": [
    { "idx": "0", "value": "1" },
    { "idx": "0", "value": "1" },
    { "idx": "0", "value": "2" }
  ],
  "sampleSizeList": [ { "idx": "0", "value": "10" }, { "idx": "0", "value": "20" } ],
  "nominalPowerList": null,
  "betweenParticipantFactorList": [
    { "idx": "0", "predictorName": "group",
      "categoryList": [ { "idx": "0", "category": "1" },
                        { "idx": "0", "category": "2" },
                        { "idx": "0", "category": "3" } ] }
  ],
  "covariance": [
    { "idx": "0", "type": "UNSTRUCTURED_CORRELATION", "name": "__RESPONSE_COVARIANCE__",
      "standardDeviationList": [ { "idx": "0", "value": "4" } ],
      "rho": "-2", "delta": "-1", "rows": "1", "columns": "1",
      "blob": { "data": [ [ "1" ] ] } }
  ],
  "matrixSet": [
    { "idx": "0", "name": "beta", "rows": "3", "columns": "1",
      "data": { "data": [ [ "0" ], [ "1.5" ], [ "3" ] ] } }
  ],
  "hypothesis": [
    { "idx": "0", "type": "MAIN_EFFECT",
      "betweenParticipantFactorMapList": [
        { "type": "NONE",
          "betweenParticipantFactor": { "idx": "0", "predictorName": "group",
            "categoryList": [ { "idx": "0", "category": "1" },
                              { "idx": "0", "category": "2" },
                              { "idx": "0", "category": "3" } ] } }
      ],
      "repeatedMeasuresMapTree": null }
  ]
})";
}
