// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PowerCurveRange.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvex::power {

// The tests whose power the server computes, as the document's "statisticalTestList" names them.
enum class TestKind { Unirep, Welch };

// The t test that follows the overall test up for each pair of groups: with the analysis's pooled error, or
// Welch's with each group's own variance and Satterthwaite's degrees of freedom.
enum class PairwiseTest { Pooled, Welch };

// What a test is, for every part of the server: its name in documents and answers, the variances it reads,
// the smallest group it allows and its pairwise follow-up. The statistics give each test its power model
// (powerModel() in server/stats/PowerModel.h).
struct StatisticalTest {
    TestKind kind;
    std::string_view documentName; // in "statisticalTestList" and in the answer's "test"
    std::string_view description;  // in messages: "\"WELCH\" (Welch's F test)"
    // Each group has its own variance (the document may send one for each group, or one that all share);
    // else one variance is common to all groups.
    bool ownVariances;
    // The fewest participants a group may have: Welch's test estimates every group's variance. Every test
    // also needs one error degree of freedom (N - k >= 1).
    std::int64_t smallestGroup;
    PairwiseTest pairwise;
};

inline constexpr StatisticalTest statisticalTests[] = {
    {TestKind::Unirep, "UNIREP", "the classic F test", false, 1, PairwiseTest::Pooled},
    {TestKind::Welch, "WELCH", "Welch's F test", true, 2, PairwiseTest::Welch},
};

constexpr const StatisticalTest& statisticalTest(TestKind kind) {
    for (const StatisticalTest& test : statisticalTests)
        if (test.kind == kind) return test;
    return statisticalTests[0];
}

// The test's name in study design documents and in answers.
constexpr std::string_view testTypeName(TestKind kind) {
    return statisticalTest(kind).documentName;
}

// The tests' names for people, "\"UNIREP\" or \"WELCH\"", with their descriptions when asked:
// "\"UNIREP\" (the classic F test) or \"WELCH\" (Welch's F test)".
inline std::string testNameList(bool described) {
    std::string list;
    const std::size_t count = std::size(statisticalTests);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) list += i + 1 == count ? " or " : ", ";
        list += '"' + std::string(statisticalTests[i].documentName) + '"';
        if (described) list += " (" + std::string(statisticalTests[i].description) + ")";
    }
    return list;
}

// The smallest group size n that the test allows with these relative group sizes: every group of at least
// smallestGroup participants, and N - k - covariates >= 1 (an error degree of freedom left after the groups
// and the covariates the analysis adjusts for).
inline std::int64_t leastGroupSize(const StatisticalTest& test,
                                   const std::vector<std::int64_t>& relativeSizes, int covariates = 0) {
    std::int64_t relativeTotal = 0;
    for (std::int64_t r : relativeSizes)
        relativeTotal += r;
    const std::int64_t smallest = *std::min_element(relativeSizes.begin(), relativeSizes.end());
    return std::max(
        curve::minimumGroupSize(static_cast<int>(relativeSizes.size()) + covariates, relativeTotal),
        (test.smallestGroup + smallest - 1) / smallest);
}

} // namespace sorvex::power
