// SPDX-License-Identifier: GPL-3.0-or-later
#include "SegmentedControl.h"

namespace tk {

// Replaces the titles, keeping the selection by index while that segment exists: with segment 2
// selected, a change to two titles clears it.
void SegmentedControl::setTitles(const QStringList& titles) {
    m_titles = titles;
    emit titlesChanged();
    if (m_selected >= m_titles.size()) setSelectedSegmentIndex(NoSegment);
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    const int i = index >= 0 && index < m_titles.size() ? index : NoSegment;
    if (i == m_selected) return;
    m_selected = i;
    emit selectedSegmentIndexChanged();
}

bool SegmentedControl::userSelect(int index) {
    if (!isInteractive() || index < 0 || index >= m_titles.size()) return false;
    // Tapping the selected segment emits no index change, but the action below is still sent.
    setSelectedSegmentIndex(index);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
    return true;
}

} // namespace tk
