// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

namespace tk {

class TextField;

enum class KeyboardType { Default, NumberPad, DecimalPad };

struct Range {
    int location = 0;
    int length = 0;
};

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // Asked before every edit; answering false refuses it and the field keeps its text.
    virtual bool textFieldShouldChangeCharactersInRangeReplacementString(TextField* field, Range range,
                                                                         const QString& replacement) = 0;
};

class TextField : public tk::Control {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY placeholderChanged)
    Q_PROPERTY(int keyboardType READ keyboardTypeValue NOTIFY keyboardTypeChanged)
    Q_PROPERTY(bool firstResponder READ isFirstResponder NOTIFY firstResponderChanged)
public:
    using Control::Control;
    ~TextField() override;
    QString kind() const override { return QStringLiteral("textField"); }

    QString text() const { return m_text; }
    void setText(const QString& text);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);
    int keyboardTypeValue() const { return int(m_keyboardType); }
    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }

    bool isFirstResponder() const;
    Q_INVOKABLE bool becomeFirstResponder();
    Q_INVOKABLE bool resignFirstResponder();

    // User event: replace `length` characters at `location` by `replacement` (typing, deleting,
    // pasting). The delegate is asked first. Returns whether the edit was made.
    Q_INVOKABLE bool userReplace(int location, int length, const QString& replacement);
    // Typing one character after another at the end of the text; stops at the first refused one.
    Q_INVOKABLE int userType(const QString& characters);

signals:
    void textChanged();
    void placeholderChanged();
    void keyboardTypeChanged();
    void firstResponderChanged();

private:
    QString m_text;
    QString m_placeholder;
    KeyboardType m_keyboardType = KeyboardType::Default;
    TextFieldDelegate* m_delegate = nullptr;
};

} // namespace tk
