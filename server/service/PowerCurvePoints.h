// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace sorvex::power {

// One point of a power curve: a total sample size and the power the design reaches with it.
struct CurvePoint {
    std::int64_t total = 0;
    double power = 0.0;
};

// The shown power curve of a study design document (PowerCurveRange.h): for a document that solves for
// power (a non-empty sampleSizeList and no nominalPowerList) the table's sizes are its own, for one that
// solves for sample size they are the sizes the server finds for its target powers. Solving for power with
// every row below 0.8, the curve goes on to the size that reaches 0.8 (curve::reachedPower). The first alpha,
// beta scale and sigma scale are used, as the application sends one of each. Throws DesignError as the server
// would answer the document.
std::vector<CurvePoint> powerCurvePoints(std::string_view body);

} // namespace sorvex::power
