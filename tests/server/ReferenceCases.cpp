// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceCases.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

using nlohmann::json;

json readReference(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

std::vector<ReferenceCase> referenceCases(const std::string& path) {
    const json reference = readReference(path);
    std::vector<ReferenceCase> cases;
    if (reference.is_discarded()) return cases;
    for (const json& c : reference["cases"])
        cases.push_back({c["name"].get<std::string>(), c});
    return cases;
}

std::string caseIdentifier(const ::testing::TestParamInfo<ReferenceCase>& info) {
    std::string id;
    for (char c : info.param.name)
        id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return std::to_string(info.index) + "_" + id;
}

double decimal(const std::string& text) {
    std::string plain = text;
    for (char& c : plain)
        if (c == ',') c = '.';
    return std::strtod(plain.c_str(), nullptr);
}

std::vector<std::string> texts(const json& list) {
    std::vector<std::string> out;
    for (const json& v : list)
        out.push_back(v.is_string() ? v.get<std::string>() : std::to_string(v.get<long long>()));
    return out;
}

StudyDesignDocument documentFor(const json& c, bool solvingForPower) {
    StudyDesignDocument doc;
    doc.means = texts(c["means"]);
    if (c.contains("variance")) doc.variance = c["variance"].get<std::string>();
    if (c.contains("variances")) {
        doc.test = "WELCH";
        doc.variances = texts(c["variances"]);
    }
    doc.relativeSizes = texts(c["relativeSizes"]);
    doc.alphas = texts(c["alphas"]);
    if (c.contains("betaScales")) doc.betaScales = texts(c["betaScales"]);
    if (c.contains("sigmaScales")) doc.sigmaScales = texts(c["sigmaScales"]);
    if (c.contains("sampleSizes")) doc.sampleSizes = texts(c["sampleSizes"]);
    if (c.contains("nominalPowers")) doc.nominalPowers = texts(c["nominalPowers"]);
    doc.solvingForPower = solvingForPower;
    return doc;
}

std::string costlyDocument() {
    StudyDesignDocument doc;
    doc.means = {"0", "38729"};
    doc.relativeSizes = {"1", "2"};
    doc.alphas = {"1e-10"};
    doc.betaScales.clear();
    for (int i = 0; i < 1000; ++i)
        doc.betaScales.push_back(std::to_string(1.0 - i * 1e-6));
    doc.sampleSizes = {"1"};
    return doc.text();
}
