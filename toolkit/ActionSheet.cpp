// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionSheet.h"

#include "Window.h"

namespace tk {

// Builds a sheet's button list and reports a tap by its index in that list. Titles "Delete",
// "Copy", "Move" and "Cancel" give a destructive index of 0 and a cancel index of 3, while a null
// title adds no button and leaves its index at -1. The delegate is called only if it is also a
// QObject and still alive.
ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate,
                         const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
                         const QStringList& otherButtonTitles, QObject* parent)
    : OverlayView(parent), m_title(title), m_delegate(delegate),
      m_delegateGuard(dynamic_cast<QObject*>(delegate)) {
    if (!destructiveButtonTitle.isNull()) {
        m_destructiveIndex = 0;
        m_buttons.append(destructiveButtonTitle);
    }
    m_buttons.append(otherButtonTitles);
    if (!cancelButtonTitle.isNull()) {
        m_cancelIndex = int(m_buttons.size());
        m_buttons.append(cancelButtonTitle);
    }
}

void ActionSheet::showFromTabBar(View* /*tabBar*/) {
    present();
}

bool ActionSheet::userTap(int buttonIndex) {
    // True means the tap was accepted, even if no delegate could be told.
    if (!isVisible() || buttonIndex < 0 || buttonIndex >= m_buttons.size()) return false;
    close();
    if (m_delegate && m_delegateGuard) m_delegate->actionSheetClickedButtonAtIndex(this, buttonIndex);
    return true;
}

QList<ActionSheet*> ActionSheet::visibleSheets() {
    Window* w = Window::keyWindow();
    return w ? w->overlaysOfType<ActionSheet>() : QList<ActionSheet*>{};
}

} // namespace tk
