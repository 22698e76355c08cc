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

QSizeF AlertView::size() const {
    // A fixed width and a height from the lines of text and the button row.
    const int titleLines = m_title.isEmpty() ? 0 : int(m_title.count(QLatin1Char('\n'))) + 1;
    // An estimate by character count: 80 characters give 80 / 36 + 1 = 3 lines. With a one-line
    // title and a button, the height is 20 + 24 + 60 + 60 = 164.
    const int messageLines = m_message.isEmpty() ? 0 : int(m_message.size() / 36) + 1;
    qreal h = 20 + titleLines * 24 + messageLines * 20;
    h += m_buttons.isEmpty() ? 80 : 60;
    return {284, h};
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
