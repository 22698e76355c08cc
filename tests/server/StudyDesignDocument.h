// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Study design documents as the application builds them: every scalar a text, the texts as typed.
struct StudyDesignDocument {
    std::vector<std::string> means;
    std::string variance = "1";
    std::vector<std::string> variances; // one per group for Welch's test; when empty, variance alone
    std::string test = "UNIREP";
    std::vector<std::string> relativeSizes; // one per group
    std::vector<std::string> alphas{"0.05"};
    std::vector<std::string> betaScales{"1"};
    std::vector<std::string> sigmaScales{"1"};
    std::vector<std::string> sampleSizes;   // solving for power
    std::vector<std::string> nominalPowers; // solving for sample size
    bool solvingForPower = true;
    // "covariate": {"count", "rSquared"} when count is not empty.
    std::string covariateCount;
    std::string covariateRSquared;
    // "contrastList" when not empty: a name and one coefficient per group each.
    struct Contrast {
        std::string name;
        std::vector<std::string> coefficients;
    };
    std::vector<Contrast> contrasts;

    nlohmann::json json() const;
    std::string text() const { return json().dump(2); }

    // The document of the worked example in the application's design (3 groups 1:1:2, means 0, 1.5, 3,
    // variance 4, alpha 0.05), verbatim as pretty-printed there, solving for power with sizes 10 and 20:
    // tests/data/worked-example-power.json, which the application's tests and the fuzzer's seeds share.
    static const std::string& workedExample();
};
