// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchmarkDesigns.h"

#include <sstream>
#include <vector>

namespace {

// A balanced design with the given means (as the decimal texts the application sends), variance 1, alpha
// 0.05, solving for power at the given smallest group sizes or, without sizes, for sample size at the
// nominal powers 0.80, 0.90, 0.95, 0.975.
std::string document(const std::vector<std::string>& meanTexts, const std::vector<int>& sizes = {}) {
    const bool solvingForPower = !sizes.empty();
    const int groups = static_cast<int>(meanTexts.size());
    std::ostringstream out;
    out << R"({"solutionTypeEnum":")" << (solvingForPower ? "POWER" : "SAMPLE_SIZE")
        << R"(","participantLabel":"participant","viewTypeEnum":"GUIDED_MODE",)"
        << R"("alphaList":[{"alphaValue":"0.05","idx":"0"}],"betaScaleList":[{"value":"1","idx":"0"}],)"
        << R"("sigmaScaleList":[{"value":"1","idx":"0"}],"statisticalTestList":[{"type":"UNIREP","idx":"0"}],)"
        << R"("responseList":[{"name":"response","idx":"0"}],"relativeGroupSizeList":[)";
    std::ostringstream categories;
    std::ostringstream means;
    for (int i = 0; i < groups; ++i) {
        const char* comma = i ? "," : "";
        out << comma << R"({"idx":"0","value":"1"})";
        categories << comma << R"({"idx":"0","category":")" << i + 1 << R"("})";
        means << comma << R"([")" << meanTexts[i] << R"("])";
    }
    out << "],";
    if (solvingForPower) {
        out << R"("sampleSizeList":[)";
        for (std::size_t i = 0; i < sizes.size(); ++i)
            out << (i ? "," : "") << R"({"idx":"0","value":")" << sizes[i] << R"("})";
        out << R"(],"nominalPowerList":null,)";
    } else
        out << R"("sampleSizeList":null,"nominalPowerList":[{"idx":"0","value":"0.80"},{"idx":"0","value":"0.90"},)"
            << R"({"idx":"0","value":"0.95"},{"idx":"0","value":"0.975"}],)";
    const std::string factor =
        R"({"idx":"0","predictorName":"group","categoryList":[)" + categories.str() + "]}";
    out << R"("betweenParticipantFactorList":[)" << factor << "],"
        << R"("covariance":[{"idx":"0","type":"UNSTRUCTURED_CORRELATION","name":"__RESPONSE_COVARIANCE__",)"
        << R"("standardDeviationList":[{"idx":"0","value":"1"}],"rho":"-2","delta":"-1","rows":"1",)"
        << R"("columns":"1","blob":{"data":[["1"]]}}],)"
        << R"("matrixSet":[{"idx":"0","name":"beta","rows":")" << groups
        << R"(","columns":"1","data":{"data":[)" << means.str() << "]}}],"
        << R"("hypothesis":[{"idx":"0","type":"MAIN_EFFECT","betweenParticipantFactorMapList":[{"type":"NONE",)"
        << R"("betweenParticipantFactor":)" << factor << R"(}],"repeatedMeasuresMapTree":null}]})";
    return out.str();
}

const std::vector<std::string> tenMeans = {"0",   "0.1", "0.2", "0.3", "0.4",
                                           "0.5", "0.6", "0.7", "0.8", "0.9"};

} // namespace

std::string BenchmarkDesigns::tenGroupPower() {
    return document(tenMeans, {10, 20, 30, 40});
}
std::string BenchmarkDesigns::tenGroupDistinctPairs() {
    return document({"0", "0.01", "0.06", "0.1", "0.23", "0.26", "0.34", "0.41", "0.53", "0.55"},
                    {10, 20, 30, 40});
}
std::string BenchmarkDesigns::tenGroupPowerCurve() {
    std::vector<int> sizes;
    for (int n = 2; n <= 91; ++n)
        sizes.push_back(n);
    return document(tenMeans, sizes);
}
std::string BenchmarkDesigns::tenGroupSampleSize() {
    return document(tenMeans);
}
std::string BenchmarkDesigns::tenGroupContrasts(bool solvingForPower, bool covariate) {
    std::string body = solvingForPower ? document(tenMeans, {10, 20, 30, 40}) : document(tenMeans);
    std::ostringstream contrasts;
    contrasts
        << R"(,"contrastList":[{"idx":"0","name":"linear trend","coefficients":["-9","-7","-5","-3","-1",)"
        << R"("1","3","5","7","9"]})";
    for (int g = 2; g <= 10; ++g) {
        contrasts << R"(,{"idx":"0","name":"group )" << g << R"( against group 1","coefficients":["-1")";
        for (int i = 2; i <= 10; ++i)
            contrasts << (i == g ? R"(,"1")" : R"(,"0")");
        contrasts << "]}";
    }
    contrasts << ']';
    if (covariate) contrasts << R"(,"covariate":{"count":"1","rSquared":"0.50"})";
    body.insert(body.size() - 1, contrasts.str());
    return body;
}
std::string BenchmarkDesigns::smallSampleSize() {
    return document({"0", "1.5"});
}
std::string BenchmarkDesigns::hugeSampleSize() {
    return document({"0", "0.003"});
}
