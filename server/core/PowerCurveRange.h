// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// The sizes of a power curve and the part of it that is shown, shared by the application (which asks the
// power server for the curve's points) and by `sorvex-power --curve`, so that both draw the same curve.
//
// A curve keeps the design's relative group sizes r_i: its points lie at the smallest group sizes n, the
// total being n * sum(r_i). It runs from the smallest n that leaves df2 = N - k >= 1 to about 1.5 times the
// largest smallest group size of the results table, and is shown up to the first point whose power exceeds
// 0.999 or to its end, whichever comes first, but never short of the table's largest total. Solving for
// power with every row below 0.8, the size that reaches 0.8 counts as one of the table's (reachedPower).
namespace sorvex::power::curve {

// Most group sizes asked for in one request. Two thirds of them (the shown part is at least the table's
// range, two thirds of the asked-for range) still give a smooth line of 60 points.
constexpr std::size_t maxGroupSizes = 90;
// The curve ends about this many times the table's largest size.
constexpr double rangeFactor = 1.5;
// Totals spanning more than this ratio (about 1.5 decades) are drawn on a logarithmic axis, and the curve's
// sizes are then spread evenly along it (logarithmically) rather than evenly in N.
constexpr double logarithmicRatio = 31.6;

// Powers above this are as good as 1: the shown curve stops at the first of them.
constexpr double saturatedPower = 0.999;

// Solving for power, when every row of the table stays below this power, the curve goes on to the smallest
// group size that reaches it (when the server can find one within its limits), so that it shows what N would.
// That size joins the table's sizes for the range and the shown part, though it is no row of the table.
constexpr double reachedPower = 0.8;

// Whether a table solved for power, with these powers, calls for that size: every power below reachedPower.
inline bool goesOnToReachedPower(const std::vector<double>& tablePowers) {
    return !tablePowers.empty() &&
           std::all_of(tablePowers.begin(), tablePowers.end(), [](double p) { return p < reachedPower; });
}

// The smallest n with n * relativeTotal - groups >= 1.
inline std::int64_t minimumGroupSize(int groups, std::int64_t relativeTotal) {
    const std::int64_t needed = static_cast<std::int64_t>(groups) + 1;
    return std::max<std::int64_t>(1, (needed + relativeTotal - 1) / relativeTotal);
}

// The smallest group sizes to ask for, ascending and without repeats: every size of the range when it holds
// at most maxGroupSizes, else maxGroupSizes spread evenly along the axis the curve is drawn on (in N, or
// logarithmically when the range spans more than logarithmicRatio; whole sizes that round to one are asked
// once), and the table's own sizes in any case so that its rows lie on the curve. maxTotal is the largest
// total the server computes; the range ends below it (the table's sizes, which the server has already
// answered, stay). The range starts at leastGroupSize instead where that is larger: the test's own least
// size (leastGroupSize() in StatisticalTest.h).
inline std::vector<std::int64_t> groupSizes(int groups, std::int64_t relativeTotal,
                                            const std::vector<std::int64_t>& tableGroupSizes,
                                            std::int64_t maxTotal, std::int64_t leastGroupSize = 1) {
    std::vector<std::int64_t> sizes;
    if (groups < 2 || relativeTotal < 1) return sizes;
    const std::int64_t lowest = std::max(minimumGroupSize(groups, relativeTotal), leastGroupSize);
    std::int64_t largestInTable = lowest;
    for (std::int64_t n : tableGroupSizes)
        largestInTable = std::max(largestInTable, n);
    std::int64_t highest = static_cast<std::int64_t>(static_cast<double>(largestInTable) * rangeFactor);
    highest = std::min(highest, maxTotal / relativeTotal);
    highest = std::max(highest, largestInTable);

    const std::int64_t span = highest - lowest;
    if (span + 1 <= static_cast<std::int64_t>(maxGroupSizes)) {
        for (std::int64_t n = lowest; n <= highest; ++n)
            sizes.push_back(n);
    } else if (static_cast<double>(highest) / static_cast<double>(lowest) > logarithmicRatio) {
        // Each size the previous times a ratio r (rounded down), or the next whole size where that is
        // the same: the smallest r that reaches the highest size in maxGroupSizes sizes. No neighbours
        // then differ by more than r, except whole sizes side by side.
        const auto next = [highest](std::int64_t n, long double r) {
            return std::min(highest, std::max(n + 1, static_cast<std::int64_t>(std::floor(n * r))));
        };
        const auto reaches = [&](long double r) {
            std::int64_t n = lowest;
            for (std::size_t count = 1; count < maxGroupSizes; ++count)
                if ((n = next(n, r)) >= highest) return true;
            return false;
        };
        long double low = 1.0L;
        long double high = static_cast<long double>(highest) / static_cast<long double>(lowest);
        for (int i = 0; i < 64; ++i) {
            const long double middle = (low + high) / 2;
            (reaches(middle) ? high : low) = middle;
        }
        for (std::int64_t n = lowest;; n = next(n, high)) {
            sizes.push_back(n);
            if (n >= highest) break;
        }
    } else {
        const std::size_t last = maxGroupSizes - 1;
        for (std::size_t j = 0; j <= last; ++j)
            sizes.push_back(lowest +
                            static_cast<std::int64_t>(static_cast<long double>(span) * j / last + 0.5L));
    }
    for (std::int64_t n : tableGroupSizes)
        if (n >= lowest) sizes.push_back(n);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

// How many of the curve's points (totals ascending, with their powers) are shown: up to and with the first
// whose power exceeds saturatedPower, or all, and at least all up to the table's largest total.
inline std::size_t shownPoints(const std::vector<std::int64_t>& totals, const std::vector<double>& powers,
                               std::int64_t largestTableTotal) {
    const std::size_t count = std::min(totals.size(), powers.size());
    std::size_t shown = count;
    for (std::size_t i = 0; i < count; ++i)
        if (powers[i] > saturatedPower) {
            shown = i + 1;
            break;
        }
    while (shown < count && totals[shown] <= largestTableTotal)
        ++shown;
    return shown;
}

} // namespace sorvex::power::curve
