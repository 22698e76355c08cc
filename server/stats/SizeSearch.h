// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace sorvex::power {

// The smallest n in [lowest, highest] at which reaches(n) holds, for a reaches() that holds from some n on
// (a power that grows with n); none when not even highest does. The answer is bracketed by steps that double
// from guess (clamped into the range; NaN or infinite starts at lowest), then bisected.
template <class Reaches>
std::optional<std::int64_t> smallestSizeReaching(std::int64_t lowest, std::int64_t highest, double guess,
                                                 Reaches reaches) {
    if (lowest > highest) return std::nullopt;
    const std::int64_t n =
        std::isfinite(guess)
            ? static_cast<std::int64_t>(std::clamp(std::ceil(guess), double(lowest), double(highest)))
            : lowest;
    // (lo, hi]: lo falls short (or lies below the smallest size), hi reaches it.
    std::int64_t lo, hi;
    std::int64_t step = std::max<std::int64_t>(1, n / 16);
    if (reaches(n)) {
        hi = n;
        lo = n - step;
        while (lo >= lowest && reaches(lo)) {
            hi = lo;
            step *= 2;
            lo = hi - step;
        }
        lo = std::max(lo, lowest - 1);
    } else {
        lo = n;
        hi = std::min(n + step, highest);
        while (!reaches(hi)) {
            if (hi == highest) return std::nullopt;
            lo = hi;
            step *= 2;
            hi = std::min(hi + step, highest);
        }
    }
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (reaches(mid) ? hi : lo) = mid;
    }
    return hi;
}

} // namespace sorvex::power
