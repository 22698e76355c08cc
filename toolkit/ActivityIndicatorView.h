// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "View.h"

#include <QPointF>

namespace tk {

// Holds a spinner's style, running flag and center as Qt properties; the style is fixed at
// construction, the other two announce changes by signal.
enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public tk::View {
    Q_OBJECT
    Q_PROPERTY(int style READ styleValue CONSTANT)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)
    Q_PROPERTY(QPointF center READ center NOTIFY centerChanged)
public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style, QObject* parent = nullptr)
        : View(parent), m_style(style) {}
    QString kind() const override { return QStringLiteral("activityIndicator"); }
    ActivityIndicatorStyle style() const { return m_style; }
    // Follows the enumerator order, WhiteLarge 0, White 1, Gray 2, so reordering the enum changes
    // what readers of the property get.
    int styleValue() const { return int(m_style); }
    bool isAnimating() const { return m_animating; }
    void startAnimating() { setAnimating(true); }
    void stopAnimating() { setAnimating(false); }
    QPointF center() const { return m_center; }
    // Emits even when the new center equals the old one.
    void setCenter(const QPointF& c) {
        m_center = c;
        emit centerChanged();
    }

signals:
    void animatingChanged();
    void centerChanged();

private:
    void setAnimating(bool on) {
        // Repeated start or stop calls end here, so the signal marks a real change.
        if (on == m_animating) return;
        m_animating = on;
        emit animatingChanged();
    }
    ActivityIndicatorStyle m_style;
    bool m_animating = false;
    QPointF m_center;
};

} // namespace tk
