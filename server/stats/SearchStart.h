// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/core/DesignError.h"
#include "server/core/NumberText.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sorvex::power {

// What every sample-size search settles before it searches, for the classic test and Welch's alike: a
// smallest group size whose total is beyond the limit is refused, and with equal means the power is alpha at
// every size, so the smallest size answers or none does. Returns the answer when it is settled so.
template <class Power>
std::optional<std::int64_t> settledBeforeSearch(Power& power, double alpha, double perGroupSize,
                                                double target, std::int64_t lowest, std::int64_t highest,
                                                const std::string& limit) {
    if (lowest > highest)
        throw DesignError(422, "Even a smallest group size of " + std::to_string(lowest) +
                                   " gives a total sample size beyond the limit of " + limit + ".");
    if (!power.meansEqual()) return std::nullopt;
    if (power.power(alpha, perGroupSize, lowest) >= target) return lowest;
    throw DesignError(422, "All group means are equal, so no sample size reaches a power of " +
                               numberText(target) + ".");
}

} // namespace sorvex::power
