// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OverlayView.h"

#include <QSizeF>
#include <QStringList>

namespace tk {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView* alert, int buttonIndex) = 0;
};

// A modal alert. The cancel button has index 0 and the other buttons follow from 1 (without a
// cancel button the others start at 0). Tapping a button closes the alert and tells the delegate;
// dismissing it from code closes it without telling the delegate. An alert without delegate only
// closes. The window keeps a shown alert alive; it is discarded once closed.
class AlertView : public tk::OverlayView {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QStringList buttonTitles READ buttonTitles CONSTANT)
    Q_PROPERTY(int cancelButtonIndex READ cancelButtonIndex CONSTANT)
    Q_PROPERTY(QSizeF size READ size CONSTANT)
    Q_PROPERTY(qreal accessoryHeight READ accessoryHeight CONSTANT)
public:
    AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
              const QString& cancelButtonTitle, const QStringList& otherButtonTitles = {},
              QObject* parent = nullptr);
    QString kind() const override { return QStringLiteral("alert"); }

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QStringList buttonTitles() const { return m_buttons; }
    int numberOfButtons() const { return int(m_buttons.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    AlertViewDelegate* delegate() const { return m_delegateGuard ? m_delegate : nullptr; }
    // The alert's size in points once laid out; subviews are placed within it.
    QSizeF size() const;
    QRectF bounds() const { return QRectF(QPointF(0, 0), size()); }
    // A band of this height between the texts and the buttons, kept free for a subview such as a
    // spinner; set it before the alert is shown. accessoryFrame() is the band within the alert.
    void setAccessoryHeight(qreal height) { m_accessoryHeight = height; }
    qreal accessoryHeight() const { return m_accessoryHeight; }
    QRectF accessoryFrame() const;

    void show();
    void dismissWithClickedButtonIndexAnimated(int buttonIndex, bool animated);
    // User event: a button was tapped.
    Q_INVOKABLE bool userTap(int buttonIndex);

    // The alerts shown at the moment, oldest first (tests and the renderer read these).
    static QList<AlertView*> visibleAlerts();

private:
    QString m_title;
    QString m_message;
    QStringList m_buttons;
    int m_cancelIndex = -1;
    qreal m_accessoryHeight = 0;
    AlertViewDelegate* m_delegate;
    QPointer<QObject> m_delegateGuard;
};

} // namespace tk
