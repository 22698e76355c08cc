// SPDX-License-Identifier: GPL-3.0-or-later
#include "Label.h"

namespace tk {

// Equal values return early in each setter here, so change signals fire only on real changes and a
// binding that writes the same text back does not loop.
void Label::setText(const QString& text) {
    if (m_text == text) return;
    m_text = text;
    emit textChanged();
}

void Label::setFont(qreal size, bool bold) {
    // Size and weight share one signal, so changing both at once notifies once.
    if (m_fontSize == size && m_bold == bold) return;
    m_fontSize = size;
    m_bold = bold;
    emit fontChanged();
}

void Label::setTextAlignment(TextAlignment alignment) {
    if (m_alignment == alignment) return;
    m_alignment = alignment;
    emit textAlignmentChanged();
}

void Label::setNumberOfLines(int lines) {
    if (m_numberOfLines == lines) return;
    m_numberOfLines = lines;
    emit numberOfLinesChanged();
}

} // namespace tk
