#include "DesignValue.h"

#include <charconv>
#include <cmath>

DesignValue DesignValue::number(double value) {
    DesignValue v;
    v.m_isNumber = true;
    v.m_number = value;
    return v;
}

QString DesignValue::text() const {
    return m_isNumber ? shortestDecimalText(m_number) : m_text;
}

bool DesignValue::operator==(const DesignValue& other) const {
    if (m_isNumber != other.m_isNumber) return false;
    return m_isNumber ? m_number == other.m_number : m_text == other.m_text;
}

QString shortestDecimalText(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("nan")
               : value > 0       ? QStringLiteral("inf")
                                 : QStringLiteral("-inf");
    if (value == 0) return QStringLiteral("0");
    // Whole numbers within the exactly representable range are written without exponent.
    if (std::trunc(value) == value && std::fabs(value) < 9007199254740992.0)
        return QString::number(static_cast<qint64>(value));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}
