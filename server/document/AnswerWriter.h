// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/core/PowerResult.h"

#include <string>
#include <vector>

namespace sorvex::power {

// Writes answers as JSON text. Real numbers are JSON numbers in their shortest text that reads back to the
// same double (numberText); total sample sizes are JSON integers.
class AnswerWriter {
public:
    // The list of result objects, in the order given.
    static std::string results(const std::vector<PowerResult>& results);
    // {"error": message}, and {"error": message, "entry": entry} when the fault lies in one entry of the
    // request (entry is its path, e.g. "matrixSet[0].data.data[2][0]").
    static std::string error(const std::string& message, const std::string& entry = {});
};

} // namespace sorvex::power
