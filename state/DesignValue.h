#pragma once

#include <QString>

// A design state entry that holds either a text or a number as the power service returned it
// (a total sample size). Its text form is the text itself, or the shortest decimal text that
// reads back as the same number.
class DesignValue {
public:
    DesignValue() = default;
    DesignValue(const QString& text) : m_text(text) {}
    DesignValue(const char* text) : m_text(QString::fromUtf8(text)) {}
    static DesignValue number(double value);

    bool isNumber() const { return m_isNumber; }
    double numberValue() const { return m_number; }
    QString text() const;

    bool operator==(const DesignValue& other) const;
    bool operator!=(const DesignValue& other) const { return !(*this == other); }

private:
    QString m_text;
    double m_number = 0;
    bool m_isNumber = false;
};

// The shortest decimal text that reads back as the same double ("57", "0.8123456", "1e+21").
QString shortestDecimalText(double value);
