// SPDX-License-Identifier: GPL-3.0-or-later
#include "PickerView.h"

namespace tk {

// Keeps a copy of the row titles and one selected row per wheel, read from the data source and
// delegate on first need. Every reader and selection method calls ensureLoaded first, so the two
// lists have equal length when used. Selections made in code only emit selectionChanged, while
// userSelect also tells the delegate.
void PickerView::ensureLoaded() const {
    // Reading rows for the first time changes nothing anyone has seen: no change signals.
    if (!m_loaded) const_cast<PickerView*>(this)->load(false);
}

void PickerView::load(bool notify) {
    // Set before the callbacks run, so a data source that queries the picker meanwhile does not
    // start another load; it sees the previous rows.
    m_loaded = true;
    QList<QStringList> titles;
    if (m_dataSource) {
        // Negative counts are treated as zero.
        const int components = std::max(0, m_dataSource->numberOfComponentsInPickerView(this));
        for (int c = 0; c < components; ++c) {
            QStringList rows;
            const int count = std::max(0, m_dataSource->pickerViewNumberOfRowsInComponent(this, c));
            for (int r = 0; r < count; ++r)
                rows.append(m_delegate ? m_delegate->pickerViewTitleForRowForComponent(this, r, c)
                                       : QString());
            titles.append(rows);
        }
    }
    m_titles = titles;
    QList<int> selected;
    for (int c = 0; c < m_titles.size(); ++c) {
        // Selections survive a reload by index, not by title: row 4 becomes row 2 when three rows
        // remain. A new wheel starts at row 0, and one that was empty (-1) moves to 0 once it has
        // rows.
        const int previous = c < m_selected.size() ? m_selected[c] : 0;
        selected.append(m_titles[c].isEmpty() ? -1
                                              : std::min(std::max(previous, 0), int(m_titles[c].size()) - 1));
    }
    m_selected = selected;
    if (notify) {
        emit componentsChanged();
        emit selectionChanged();
    }
}

void PickerView::reloadAllComponents() {
    load(true);
}

int PickerView::numberOfComponents() const {
    ensureLoaded();
    return int(m_titles.size());
}

int PickerView::numberOfRowsInComponent(int component) const {
    ensureLoaded();
    return component >= 0 && component < m_titles.size() ? int(m_titles[component].size()) : 0;
}

int PickerView::selectedRowInComponent(int component) const {
    ensureLoaded();
    return component >= 0 && component < m_selected.size() ? m_selected[component] : -1;
}

void PickerView::selectRowInComponentAnimated(int row, int component, bool /*animated*/) {
    ensureLoaded();
    if (component < 0 || component >= m_titles.size() || m_titles[component].isEmpty()) return;
    // Rows out of range go to the nearest end here, whereas userSelect rejects them.
    const int r = std::min(std::max(row, 0), int(m_titles[component].size()) - 1);
    if (m_selected[component] == r) return;
    m_selected[component] = r;
    emit selectionChanged();
}

bool PickerView::userSelect(int row, int component) {
    if (!isInteractive()) return false;
    ensureLoaded();
    if (component < 0 || component >= m_titles.size() || row < 0 || row >= m_titles[component].size())
        return false;
    if (m_selected[component] != row) {
        m_selected[component] = row;
        emit selectionChanged();
    }
    // The delegate hears of every accepted selection, even when the wheel came to rest on the row
    // already selected.
    if (m_delegate) m_delegate->pickerViewDidSelectRowInComponent(this, row, component);
    return true;
}

QVariantList PickerView::titles() const {
    ensureLoaded();
    QVariantList out;
    for (const auto& rows : m_titles)
        out.append(QVariant(rows));
    return out;
}

QVariantList PickerView::selectedRows() const {
    ensureLoaded();
    QVariantList out;
    for (int r : m_selected)
        out.append(r);
    return out;
}

} // namespace tk
