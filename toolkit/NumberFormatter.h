// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

namespace tk {

// Decimal number reading in the user's current locale. What does not read as a number is 0.
class NumberFormatter {
public:
    explicit NumberFormatter(const QLocale& locale = QLocale());
    double numberFromString(const QString& text, bool* ok = nullptr) const;
    // The number's integer value, truncated toward zero (0 for what does not parse).
    int intValue(const QString& text) const;
    float floatValue(const QString& text) const { return static_cast<float>(numberFromString(text)); }

private:
    QLocale m_locale;
};

} // namespace tk
