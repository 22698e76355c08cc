// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

namespace tk {

// A slider between a minimum and a maximum. Any value given to it is clamped to that range. With a
// step size, the user moves it from one step to the next only: a move lands on the nearest step
// from the minimum, however it was made (drag, click, keys or assistive technology).
class Slider : public tk::Control {
    Q_OBJECT
    Q_PROPERTY(float value READ value NOTIFY valueChanged)
    Q_PROPERTY(float minimumValue READ minimumValue NOTIFY rangeChanged)
    Q_PROPERTY(float maximumValue READ maximumValue NOTIFY rangeChanged)
    Q_PROPERTY(bool continuous READ isContinuous NOTIFY rangeChanged)
    Q_PROPERTY(float stepSize READ stepSize NOTIFY rangeChanged)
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
    // 0 (the default): any value in the range.
    float stepSize() const { return m_step; }
    void setStepSize(float step);

    // User event: the thumb moved to `value` (on the nearest step, clamped); sends the value-changed
    // action.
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
    float m_step = 0;
};

} // namespace tk
