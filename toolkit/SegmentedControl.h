// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

#include <QStringList>

namespace tk {

// Holds a row of segment titles and at most one selected index. Code selects through
// setSelectedSegmentIndex, which only signals the change; a tap goes through userSelect, which
// also sends the control's action.
class SegmentedControl : public tk::Control {
    Q_OBJECT
    Q_PROPERTY(QStringList titles READ titles NOTIFY titlesChanged)
    Q_PROPERTY(int selectedSegmentIndex READ selectedSegmentIndex NOTIFY selectedSegmentIndexChanged)
public:
    static constexpr int NoSegment = -1;
    using Control::Control;
    QString kind() const override { return QStringLiteral("segmentedControl"); }

    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList& titles);
    int numberOfSegments() const { return int(m_titles.size()); }
    int selectedSegmentIndex() const { return m_selected; }
    // Out-of-range indices select no segment.
    void setSelectedSegmentIndex(int index);

    // User event: a segment was tapped; sends the value-changed action.
    Q_INVOKABLE bool userSelect(int index);

signals:
    // Emitted on every setTitles call, before any selection change that the new titles cause.
    void titlesChanged();
    void selectedSegmentIndexChanged();

private:
    QStringList m_titles;
    // Either NoSegment or a valid index into the titles; nothing is selected at first.
    int m_selected = NoSegment;
};

} // namespace tk
