// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AnovaDesign.h"

#include <cstdint>
#include <optional>

namespace sorvex::power {

// One answered question: the power of a design at one total sample size.
struct PowerResult {
    TestKind test = TestKind::Unirep;
    double alpha = 0.0;
    double betaScale = 1.0;
    double sigmaScale = 1.0;
    std::optional<double> nominalPower; // the target power, when solving for sample size
    double actualPower = 0.0;
    std::int64_t totalSampleSize = 0;
};

} // namespace sorvex::power
