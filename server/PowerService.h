#pragma once

#include "AnovaDesign.h"
#include "AnswerWriter.h"
#include "ComputeBudget.h"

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
};

} // namespace sorvex::power
