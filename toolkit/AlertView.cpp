// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlertView.h"

#include "Window.h"

namespace tk {

// Builds an alert's buttons, estimates its size from its text and passes accepted taps to the
// delegate. The delegate must also be a QObject, because delegate() answers null unless the guard
// made from that cast is alive.
AlertView::AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
                     const QString& cancelButtonTitle, const QStringList& otherButtonTitles, QObject* parent)
    : OverlayView(parent), m_title(title), m_message(message), m_delegate(delegate),
      m_delegateGuard(dynamic_cast<QObject*>(delegate)) {
    if (!cancelButtonTitle.isNull()) {
        m_cancelIndex = 0;
        m_buttons.append(cancelButtonTitle);
    }
    m_buttons.append(otherButtonTitles);
}

namespace {
// The height of the texts, from their lines, with the margin above them.
qreal textsHeight(const QString& title, const QString& message) {
    const int titleLines = title.isEmpty() ? 0 : int(title.count(QLatin1Char('\n'))) + 1;
    const int messageLines = message.isEmpty() ? 0 : int(message.size() / 36) + 1;
    return 20 + titleLines * 24 + messageLines * 20;
}
constexpr qreal alertWidth = 284;
} // namespace

QSizeF AlertView::size() const {
    // A fixed width and a height from the lines of text, the accessory's band and the button row.
    qreal h = textsHeight(m_title, m_message) + m_accessoryHeight;
    h += m_buttons.isEmpty() ? 80 : 60;
    return {alertWidth, h};
}

QRectF AlertView::accessoryFrame() const {
    return {0, textsHeight(m_title, m_message), alertWidth, m_accessoryHeight};
}

void AlertView::show() {
    present();
}

void AlertView::dismissWithClickedButtonIndexAnimated(int /*buttonIndex*/, bool /*animated*/) {
    close();
}

bool AlertView::userTap(int buttonIndex) {
    if (!isVisible() || buttonIndex < 0 || buttonIndex >= m_buttons.size()) return false;
    // The alert is closed before the delegate is asked for, so a delegate destroyed while closing
    // is not called.
    close();
    if (AlertViewDelegate* d = delegate()) d->alertViewClickedButtonAtIndex(this, buttonIndex);
    return true;
}

QList<AlertView*> AlertView::visibleAlerts() {
    Window* w = Window::keyWindow();
    return w ? w->overlaysOfType<AlertView>() : QList<AlertView*>{};
}

} // namespace tk
