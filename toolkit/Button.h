// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

namespace tk {

enum class ControlState { Normal, Highlighted, Selected };

// A push button or a toggle (check box). Touches never change its highlighted or selected
// state by themselves: the screens set those states.
class Button : public tk::Control {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString image READ image NOTIFY imageChanged)
    Q_PROPERTY(QString selectedImage READ selectedImage NOTIFY imageChanged)
    Q_PROPERTY(bool bold READ isBold NOTIFY fontChanged)
    Q_PROPERTY(qreal fontSize READ fontSize NOTIFY fontChanged)
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("button"); }

    QString title() const { return m_title; }
    void setTitleForState(const QString& title, ControlState state = ControlState::Normal);
    QString image() const { return m_image; }
    QString selectedImage() const { return m_selectedImage; }
    void setImageForState(const QString& imageName, ControlState state);
    void setTitleFont(qreal size, bool bold);
    bool isBold() const { return m_bold; }
    qreal fontSize() const { return m_fontSize; }

    // User events. Each returns whether the touch reached the button.
    Q_INVOKABLE bool touchDown();
    Q_INVOKABLE bool touchUpInside();
    // A whole tap: touch down, then up inside.
    Q_INVOKABLE bool tap();

signals:
    void titleChanged();
    void imageChanged();
    void fontChanged();

private:
    QString m_title;
    QString m_image;
    QString m_selectedImage;
    qreal m_fontSize = 15;
    bool m_bold = true;
};

} // namespace tk
