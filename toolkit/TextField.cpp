// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextField.h"

namespace tk {

namespace {
// Holds the text of a field, applies user edits to it and tracks which single field has the focus.
// That field is one pointer shared by all fields, so focusing one takes the focus from another.
// User edits pass through userReplace, which asks the delegate and reports EditingChanged; setText
// does neither.
QPointer<TextField> g_firstResponder;
}

TextField::~TextField() {
    if (g_firstResponder == this) g_firstResponder = nullptr;
}

void TextField::setText(const QString& text) {
    if (m_text == text) return;
    m_text = text;
    emit textChanged();
}

void TextField::setPlaceholder(const QString& placeholder) {
    if (m_placeholder == placeholder) return;
    m_placeholder = placeholder;
    emit placeholderChanged();
}

void TextField::setKeyboardType(KeyboardType type) {
    if (m_keyboardType == type) return;
    m_keyboardType = type;
    emit keyboardTypeChanged();
}

bool TextField::isFirstResponder() const {
    return g_firstResponder == this;
}

bool TextField::becomeFirstResponder() {
    if (g_firstResponder == this) return true;
    if (!isInteractive()) return false;
    // The shared pointer moves before either signal, so listeners of both fields already read the
    // final state.
    QPointer<TextField> previous = g_firstResponder;
    g_firstResponder = this;
    if (previous) emit previous->firstResponderChanged();
    emit firstResponderChanged();
    return true;
}

bool TextField::resignFirstResponder() {
    if (g_firstResponder != this) return true;
    g_firstResponder = nullptr;
    emit firstResponderChanged();
    return true;
}

bool TextField::userReplace(int location, int length, const QString& replacement) {
    if (!isInteractive()) return false;
    // A location equal to the text size is allowed and appends: in "12", location 2 and length 0
    // with "3" give "123".
    if (location < 0 || length < 0 || location > m_text.size() || location + length > m_text.size())
        return false;
    if (m_delegate && !m_delegate->textFieldShouldChangeCharactersInRangeReplacementString(
                          this, Range{location, length}, replacement))
        return false;
    QString next = m_text;
    next.replace(location, length, replacement);
    setText(next);
    // Sent for each accepted edit, even one that leaves the text equal and so emits no
    // textChanged.
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    return true;
}

int TextField::userType(const QString& characters) {
    int typed = 0;
    for (const QChar c : characters) {
        // The end is read anew for each character, as handlers may alter the text. If the delegate
        // refuses only the point, "1.2" types "1" and returns 1.
        if (!userReplace(int(m_text.size()), 0, QString(c))) break;
        ++typed;
    }
    return typed;
}

} // namespace tk
