// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "View.h"

#include <QSizeF>

namespace tk {

// Stores whether scrolling is enabled and how large the content is, for whoever displays the view;
// it does no scrolling itself. Both setters share one change signal and emit it even when the
// value stays the same.
class ScrollView : public tk::View {
    Q_OBJECT
    Q_PROPERTY(bool scrollEnabled READ isScrollEnabled NOTIFY scrollChanged)
    Q_PROPERTY(QSizeF contentSize READ contentSize NOTIFY scrollChanged)
public:
    using View::View;
    QString kind() const override { return QStringLiteral("scroll"); }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) {
        m_scrollEnabled = enabled;
        emit scrollChanged();
    }
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size) {
        m_contentSize = size;
        emit scrollChanged();
    }

signals:
    void scrollChanged();

private:
    bool m_scrollEnabled = true;
    // Starts as an invalid size (-1 by -1), not as zero.
    QSizeF m_contentSize;
};

} // namespace tk
