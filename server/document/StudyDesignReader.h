// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/core/AnovaDesign.h"

#include <optional>
#include <string_view>

namespace sorvex::power {

// Reads the study design document that the application posts: one between-participant factor whose
// categories are the groups, the group means as the one-column matrix "beta", the test ("UNIREP", the classic
// F test, also when the document names none, or "WELCH"), the common variance as the one value of the
// response covariance's "standardDeviationList" (the application sends the variance there) or, for Welch's
// test, one variance per group there in group order,
// relative group sizes, alphas, beta and sigma scales, and the smallest group sizes (solving for power) or
// the target powers (solving for sample size). Every number may be a JSON number or a text, in which a
// decimal comma reads as a decimal point. Entries the computation does not use are not looked at.
inline constexpr std::string_view solutionTypePower = "POWER";
inline constexpr std::string_view solutionTypeSampleSize = "SAMPLE_SIZE";

class StudyDesignReader {
public:
    // Throws DesignError: 413 for a body over the size limit, 400 (naming the entry) for a body that is not
    // JSON or not a valid design, 422 for a valid design beyond the documented limits.
    static AnovaDesign read(std::string_view body, SolveFor solveFor);

    // What a document asks for when no path says it (the further answers, the curve, the command-line
    // program): its "solutionTypeEnum", "POWER" or "SAMPLE_SIZE", when it has one; otherwise the sample size
    // when it carries a list of target powers, non-empty or beside no non-empty list of sizes, else the
    // power. A body that is not a JSON object gives Power: read() then names the fault.
    static SolveFor solvedFor(std::string_view body);
    // The solution type that names what solvedFor() gives; none when the document names neither.
    static std::optional<SolveFor> namedSolution(std::string_view body);
};

} // namespace sorvex::power
