// SPDX-License-Identifier: GPL-3.0-or-later
#include "Button.h"

namespace tk {

// Stores a button's titles, images and font, signalling changes, and turns touches into control
// events. A touch returns false and sends nothing when the button isn't interactive.
void Button::setTitleForState(const QString& title, ControlState state) {
    if (state != ControlState::Normal || m_title == title) return;
    m_title = title;
    emit titleChanged();
}

void Button::setImageForState(const QString& imageName, ControlState state) {
    QString& target = state == ControlState::Selected ? m_selectedImage : m_image;
    if (target == imageName) return;
    target = imageName;
    emit imageChanged();
}

void Button::setTitleFont(qreal size, bool bold) {
    m_fontSize = size;
    m_bold = bold;
    emit fontChanged();
}

bool Button::touchDown() {
    if (!isInteractive()) return false;
    sendActionsForControlEvents(ControlEvent::TouchDown);
    return true;
}

bool Button::touchUpInside() {
    if (!isInteractive()) return false;
    sendActionsForControlEvents(ControlEvent::TouchUpInside);
    return true;
}

bool Button::tap() {
    // A touch-down action may delete the button, so the guard is checked before touching it again.
    // touchUpInside() then retests interactivity, so an action that disables the button ends the
    // tap with false.
    QPointer<Button> self = this;
    if (!touchDown()) return false;
    return self && touchUpInside();
}

} // namespace tk
