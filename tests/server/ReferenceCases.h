// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StudyDesignDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

// The reference data of the server's tests (tests/server/data/, each file made by the script beside it) and
// the documents of their cases.

// The JSON file at path; a discarded value when it cannot be read.
nlohmann::json readReference(const std::string& path);

// One case of a reference file's "cases", by its name.
struct ReferenceCase {
    std::string name;
    nlohmann::json data;
};
inline void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << c.name;
}
// The cases of the reference file at path (none when it cannot be read: the suite then shows no case).
std::vector<ReferenceCase> referenceCases(const std::string& path);
// A test name for a case: its index and its name with every other character than a letter or digit as "_".
std::string caseIdentifier(const ::testing::TestParamInfo<ReferenceCase>& info);

// A reference value written as a text, with a decimal point or comma.
double decimal(const std::string& text);
// The texts of a list of texts and whole numbers, as the application sends them.
std::vector<std::string> texts(const nlohmann::json& list);

// The document of a reference case: its means, relative sizes and alphas, and those of its variance,
// variances (Welch's test), scales, sample sizes and target powers that it gives; solving for sample size
// unless solvingForPower.
StudyDesignDocument documentFor(const nlohmann::json& c, bool solvingForPower);

// A small valid design that costs much computing: df2 = 1 (3 participants in 2 groups), a noncentrality just
// under 1e9, alpha 1e-10 and 1,000 beta scales, each its own evaluation of a long series (about 2 s in all on
// an unloaded machine), far more than a short computing limit allows.
std::string costlyDocument();
