// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace sorvex::power {

// The shortest decimal text that reads back to the same double ("0.8297093466967334", "1", "1e-05"), as
// answers and messages write real numbers; value must be finite.
std::string numberText(double value);

} // namespace sorvex::power
