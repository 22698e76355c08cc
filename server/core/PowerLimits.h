// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace sorvex::power {

// The documented limits of the power server. Every request is answered within these bounds, so that no
// input can make the server run for long or use much memory.
struct PowerLimits {
    // Largest request body, in bytes (1 MiB). Larger bodies are answered with 413.
    static constexpr std::size_t maxBodyBytes = std::size_t{1} << 20;
    // Deepest nesting of JSON lists and objects; a study design document needs 8 levels.
    static constexpr int maxNestingDepth = 32;
    // Most groups a design may have.
    static constexpr int maxGroups = 1000;
    // Largest total sample size N that is computed or searched for.
    static constexpr std::int64_t maxTotalSampleSize = 1'000'000'000;
    // Most result objects one answer may hold (alphas x beta scales x sigma scales x sizes or powers).
    static constexpr std::size_t maxResults = 1000;
    // Most evaluations of the F distributions (critical values and powers) one request may need.
    static constexpr long maxEvaluations = 100'000;
    // Noncentralities at or above this value are first tried at this value: when the power there is already
    // 1 in double precision it is 1 for every larger one, since the power grows with the noncentrality.
    static constexpr double saturatingNoncentrality = 1e6;
    // Largest noncentrality that is computed; beyond it a power that is not yet 1 cannot be answered.
    static constexpr double maxNoncentrality = 1e9;
    // The accuracy of the computed powers (they agree with high-precision references to about 1e-15): a
    // target power closer to 1 than this cannot be reached decidably.
    static constexpr double powerAccuracy = 1e-12;
    // Noncentralities below this value change the power by less than half of it (< 1e-20): such a design
    // has the power alpha, as one with equal means.
    static constexpr double negligibleNoncentrality = 1e-20;
};

} // namespace sorvex::power
