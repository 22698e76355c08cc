#pragma once

#include "Control.h"

namespace tk {

// A slider between a minimum and a maximum. Any value given to it is clamped to that range.
class Slider : public tk::Control {
    Q_OBJECT
    Q_PROPERTY(float value READ value NOTIFY valueChanged)
    Q_PROPERTY(float minimumValue READ minimumValue NOTIFY rangeChanged)
    Q_PROPERTY(float maximumValue READ maximumValue NOTIFY rangeChanged)
    Q_PROPERTY(bool continuous READ isContinuous NOTIFY rangeChanged)
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("slider"); }

    float value() const { return m_value; }
    void setValue(float value);
    float minimumValue() const { return m_min; }
    float maximumValue() const { return m_max; }
    void setRange(float minimum, float maximum);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous);

    // User event: the thumb moved to `value` (clamped); sends the value-changed action.
    Q_INVOKABLE bool userMove(float value);

signals:
    void valueChanged();
    void rangeChanged();

private:
    float clamp(float v) const;
    float m_value = 0;
    float m_min = 0;
    float m_max = 1;
    bool m_continuous = true;
};

} // namespace tk
