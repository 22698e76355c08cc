// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OverlayView.h"

#include <QStringList>

namespace tk {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet* sheet, int buttonIndex) = 0;
};

// A choice of actions. The destructive button has index 0, the other buttons follow, the cancel
// button comes last.
class ActionSheet : public tk::OverlayView {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList buttonTitles READ buttonTitles CONSTANT)
    Q_PROPERTY(int destructiveButtonIndex READ destructiveButtonIndex CONSTANT)
    Q_PROPERTY(int cancelButtonIndex READ cancelButtonIndex CONSTANT)
public:
    ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                const QString& destructiveButtonTitle, const QStringList& otherButtonTitles,
                QObject* parent = nullptr);
    QString kind() const override { return QStringLiteral("actionSheet"); }

    QString title() const { return m_title; }
    QStringList buttonTitles() const { return m_buttons; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int cancelButtonIndex() const { return m_cancelIndex; }

    void showFromTabBar(View* tabBar);
    // User event: a button was tapped; the sheet closes and the delegate learns the index.
    Q_INVOKABLE bool userTap(int buttonIndex);

    static QList<ActionSheet*> visibleSheets();

private:
    QString m_title;
    QStringList m_buttons;
    int m_destructiveIndex = -1;
    int m_cancelIndex = -1;
    ActionSheetDelegate* m_delegate;
    QPointer<QObject> m_delegateGuard;
};

} // namespace tk
