// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace sorvex::power {

// Reads the numbers of a study design document, which arrive as the texts that users typed.
class DesignNumber {
public:
    // Reads a decimal number: optional blanks around it, an optional sign, digits with at most one decimal
    // separator (a point or a comma: "1,5" is 1.5) and an optional exponent ("2.5e-3"). Gives nothing for
    // any other text ("", "abc", "1.000,5", "0x10", "inf", "nan") and for a value too large for a double;
    // a value too small for one reads as zero.
    static std::optional<double> parse(std::string_view text);

    // Whether the value is a whole number.
    static bool isWhole(double value);
};

} // namespace sorvex::power
