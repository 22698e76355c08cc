// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberFormatter.h"

#include <cmath>
#include <limits>

namespace tk {

// Reads numbers by the rules of one locale, grouping separators included; the integer and float
// readings both build on numberFromString.
NumberFormatter::NumberFormatter(const QLocale& locale) : m_locale(locale) {
    // Grouping separators are accepted when reading, as a decimal formatter does.
    m_locale.setNumberOptions(QLocale::DefaultNumberOptions);
}

double NumberFormatter::numberFromString(const QString& text, bool* ok) const {
    bool parsed = false;
    double value = m_locale.toDouble(text.trimmed().isEmpty() ? QString() : text, &parsed);
    // Text such as "inf" or "nan" can parse, so a finite result is required too.
    if (!parsed || !std::isfinite(value)) {
        if (ok) *ok = false;
        return 0.0;
    }
    if (ok) *ok = true;
    return value;
}

int NumberFormatter::intValue(const QString& text) const {
    const double v = std::trunc(numberFromString(text));
    // Converting an out-of-range double to int is undefined, so the limits come first:
    // "3000000000" gives 2147483647, "-2.9" gives -2.
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace tk
