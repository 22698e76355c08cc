// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "View.h"

namespace tk {

// QML sees these as plain numbers through textAlignmentValue(): Left 0, Center 1, Right 2.
// Reordering the values changes what a QML comparison means.
enum class TextAlignment { Left, Center, Right };

// Holds only the state of a text label; each setter stores a value and emits the notify signal
// that makes QML bindings read the property again.
class Label : public tk::View {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool bold READ isBold NOTIFY fontChanged)
    Q_PROPERTY(qreal fontSize READ fontSize NOTIFY fontChanged)
    Q_PROPERTY(int textAlignment READ textAlignmentValue NOTIFY textAlignmentChanged)
    Q_PROPERTY(int numberOfLines READ numberOfLines WRITE setNumberOfLines NOTIFY numberOfLinesChanged)
public:
    using View::View;
    QString kind() const override { return QStringLiteral("label"); }

    QString text() const { return m_text; }
    void setText(const QString& text);
    // systemFontOfSize / boldSystemFontOfSize
    void setFont(qreal size, bool bold = false);
    bool isBold() const { return m_bold; }
    qreal fontSize() const { return m_fontSize; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    // The enum is handed out as an int because the property is declared as int.
    int textAlignmentValue() const { return int(m_alignment); }
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);

signals:
    void textChanged();
    // Notifies for both bold and fontSize, which setFont changes together.
    void fontChanged();
    void textAlignmentChanged();
    void numberOfLinesChanged();

private:
    QString m_text;
    qreal m_fontSize = 17;
    bool m_bold = false;
    TextAlignment m_alignment = TextAlignment::Left;
    int m_numberOfLines = 1;
};

} // namespace tk
