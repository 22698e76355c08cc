// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignNumber.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace sorvex::power {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<double> DesignNumber::parse(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    // Check the whole grammar first, so that from_chars only ever sees a plain decimal number.
    std::string plain;
    plain.reserve(text.size());
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        if (negative) plain.push_back('-');
        ++i;
    }
    int mantissaDigits = 0;
    long leadingIntegerDigits = 0; // significant digits before the separator
    long leadingFractionZeros = 0; // zeros after the separator before the first significant digit
    bool seenSignificant = false;
    bool seenSeparator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            ++mantissaDigits;
            if (c != '0') seenSignificant = true;
            if (!seenSeparator && seenSignificant) ++leadingIntegerDigits;
            if (seenSeparator && !seenSignificant) ++leadingFractionZeros;
            plain.push_back(c);
        } else if ((c == '.' || c == ',') && !seenSeparator) {
            seenSeparator = true;
            plain.push_back('.');
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) return std::nullopt;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain.push_back('e');
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            plain.push_back(text[i]);
            ++i;
        }
        int exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            ++exponentDigits;
            plain.push_back(text[i]);
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (exponentDigits == 0) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    double value = 0.0;
    const char* first = plain.data();
    const char* last = plain.data() + plain.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        if (!seenSignificant) return negative ? -0.0 : 0.0;
        // Out of range either way: a large decimal exponent overflowed, a small one underflowed.
        const long magnitude = seenSeparator && leadingIntegerDigits == 0 ? exponent - leadingFractionZeros
                                                                          : exponent + leadingIntegerDigits;
        if (magnitude < 0) return negative ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool DesignNumber::isWhole(double value) {
    return std::isfinite(value) && std::floor(value) == value;
}

} // namespace sorvex::power
