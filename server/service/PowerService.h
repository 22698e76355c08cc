// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/core/AnovaDesign.h"
#include "server/core/ComputeBudget.h"
#include "server/core/PowerResult.h"

#include <string>
#include <string_view>
#include <vector>

namespace sorvex::power {

// An answer of the power service: the HTTP status and the JSON body.
struct PowerAnswer {
    // The status when the client went away before the answer was computed: nothing is to be sent.
    static constexpr int abandoned = 0;

    int status = 200;
    std::string body;  // the JSON text sent to the client
    std::string error; // the error message in the body, empty for status 200
    std::string entry; // the path of the entry at fault, when the error names one
};

struct PowerRoute;

// Answers one study design document: the list of results with status 200, or {"error": ..., "entry": ...}
// (see DesignError) with 400 (not a valid design), 413 (body over the size limit) or 422 (a valid design that
// cannot be answered, also one that needs more computing than the budget allows). Safe to call from several
// threads at once; it never throws.
//
// Results: one per combination of alpha, beta scale, sigma scale and sample size (solving for power) or
// nominal power (solving for sample size), in this nesting order, the last varying fastest.
class PowerService {
public:
    static PowerAnswer answer(SolveFor solveFor, std::string_view body);
    // Within the budget; PowerAnswer::abandoned when the budget tells that the client has gone.
    static PowerAnswer answer(SolveFor solveFor, std::string_view body, ComputeBudget& budget);
    // The results of a design already read, as answer() lists them. Throws DesignError and RequestAbandoned.
    static std::vector<PowerResult> results(const AnovaDesign& design, SolveFor solveFor,
                                            ComputeBudget& budget);

    // The follow-up questions, answered for each row of the document's results table, which is the one
    // /power/power gives for a document without target powers and /power/samplesize for one with them
    // (TableRows.h); errors as above. The smallest effect each row detects (SensitivityAnalysis.h):
    static PowerAnswer sensitivity(std::string_view body, ComputeBudget& budget);
    // The power of the comparison of each pair of groups (PairwisePower.h):
    static PowerAnswer pairwise(std::string_view body, ComputeBudget& budget);
    // The power of each planned contrast of the document's "contrastList" (ContrastPower.h):
    static PowerAnswer contrast(std::string_view body, ComputeBudget& budget);

    // The route of a path, nullptr for a path the service does not answer.
    static const PowerRoute* route(std::string_view path);
    // The routes for people: "POST /power/power, POST /power/samplesize, ...".
    static std::string routeList();
};

// A path the service answers with POST, and the answer it gives to a body.
struct PowerRoute {
    std::string_view path;
    PowerAnswer (*answer)(std::string_view body, ComputeBudget& budget);
};

} // namespace sorvex::power
