// SPDX-License-Identifier: GPL-3.0-or-later
#include "Slider.h"

#include <cmath>

namespace tk {

// Keeps the value within the range, with NaN falling to the minimum; setters and user moves all
// store through setValue.
float Slider::clamp(float v) const {
    if (std::isnan(v)) return m_min;
    return std::min(m_max, std::max(m_min, v));
}

void Slider::setValue(float value) {
    const float v = clamp(value);
    if (v == m_value) return;
    m_value = v;
    emit valueChanged();
}

void Slider::setRange(float minimum, float maximum) {
    // Swapped limits are put in order.
    m_min = std::min(minimum, maximum);
    m_max = std::max(minimum, maximum);
    emit rangeChanged();
    // Clamps the value again: 0.8 becomes 0.5 in a range of 0 to 0.5.
    setValue(m_value);
}

void Slider::setContinuous(bool continuous) {
    m_continuous = continuous;
    emit rangeChanged();
}

void Slider::setStepSize(float step) {
    m_step = std::isfinite(step) && step > 0 ? step : 0;
    emit rangeChanged();
}

bool Slider::userMove(float value) {
    if (!isInteractive()) return false;
    // From 0 with step 0.3, a move to 0.5 gives round(1.67) = 2 steps, so 0.6.
    if (m_step > 0 && std::isfinite(value)) value = m_min + std::round((value - m_min) / m_step) * m_step;
    setValue(value);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
    return true;
}

} // namespace tk
