// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressView.h"

#include <cmath>

namespace tk {

// Limits progress before storing it: 1.7 becomes 1, NaN becomes 0, and an unchanged result emits
// nothing.
void ProgressView::setProgress(float progress) {
    const float p = std::isnan(progress) ? 0.0f : std::min(1.0f, std::max(0.0f, progress));
    if (p == m_progress) return;
    m_progress = p;
    emit progressChanged();
}

} // namespace tk
