// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AnovaDesign.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// Writes answers as JSON text. Real numbers are JSON numbers in their shortest text that reads back to the
// same double ("0.8297093466967334", "1", "1e-05"); total sample sizes are JSON integers.
class AnswerWriter {
public:
    // The list of result objects, in the order given.
    static std::string results(const std::vector<PowerResult>& results);
    // {"error": message}, and {"error": message, "entry": entry} when the fault lies in one entry of the
    // request (entry is its path, e.g. "matrixSet[0].data.data[2][0]").
    static std::string error(const std::string& message, const std::string& entry = {});
    // The shortest decimal text that reads back to the same double; value must be finite.
    static std::string number(double value);
};

} // namespace sorvex::power
