// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/core/AnovaDesign.h"
#include "server/core/ComputeBudget.h"
#include "server/core/DesignError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvex::power {

class PowerModel;

// One row of a document's results table, as /power/power or /power/samplesize answers it: the questions that
// follow up on the table (the smallest detectable effect, the pairwise comparisons) are answered per row.
struct TableRow {
    double alpha = 0.0;
    double betaScale = 1.0;
    double sigmaScale = 1.0;
    double noncentralityPerGroupSize = 0.0;
    std::optional<double> nominalPower; // the row's target, when the document solves for sample size
    std::int64_t smallestGroupSize = 0;
    std::int64_t totalSampleSize = 0;
    std::string entry; // the entry that asked for the row, e.g. "sampleSizeList[1].value"
};

// Throws DesignError (422) for a target power closer to 1 than powers are computed: no size can be told to
// reach it.
void checkTargets(const AnovaDesign& design);

// The rows of the results table, in the order of the answer's results (alpha, beta scale, sigma scale, then
// sample size or nominal power, the last varying fastest): the document's sizes when it solves for power,
// else the smallest group size that reaches each target, with the power model of the design's test. Throws
// DesignError as the table's answer would.
std::vector<TableRow> tableRows(const AnovaDesign& design, SolveFor solveFor, PowerModel& model);
// The same with the model of the design's own test, within the budget.
std::vector<TableRow> tableRows(const AnovaDesign& design, SolveFor solveFor, ComputeBudget& budget);

// Runs compute(); a DesignError it throws without an entry gets the entry of the list item that asked for it.
template <class Compute> auto forEntry(const std::string& entry, Compute compute) {
    try {
        return compute();
    } catch (const DesignError& e) {
        if (!e.entry().empty()) throw;
        throw DesignError(e.status(), e.message(), entry);
    }
}

// The members that say which row an answer is for, in the form of the table's results, without the braces:
// "alpha":{"alphaValue":0.05},"betaScale":{"value":1},"sigmaScale":{"value":1},"totalSampleSize":40
std::string rowMembers(const TableRow& row);

// "sampleSizeList[1].value"
inline std::string listEntry(const char* list, std::size_t index) {
    return std::string(list) + '[' + std::to_string(index) + "].value";
}

} // namespace sorvex::power
