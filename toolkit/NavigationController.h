// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewController.h"

#include <QList>

namespace tk {

// A stack of screens with a navigation bar. The top screen is shown; the back button pops it.
// A popped screen is discarded.
class NavigationController : public tk::ViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantList viewControllers READ viewControllerValues NOTIFY stackChanged)
    Q_PROPERTY(tk::ViewController* topViewController READ topViewController NOTIFY stackChanged)
    Q_PROPERTY(QString backTitle READ backTitle NOTIFY stackChanged)
public:
    explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);
    QString containerKind() const override { return QStringLiteral("navigation"); }

    void setRootViewController(ViewController* root);
    void pushViewControllerAnimated(ViewController* controller, bool animated);
    ViewController* popViewControllerAnimated(bool animated);
    ViewController* topViewController() const { return m_stack.isEmpty() ? nullptr : m_stack.last().data(); }
    QList<ViewController*> viewControllers() const;
    QVariantList viewControllerValues() const;
    int depth() const { return int(m_stack.size()); }

    // User event: the navigation bar's back button.
    Q_INVOKABLE bool backTapped();

signals:
    void stackChanged();

protected:
    ViewController* visibleChildViewController() const override { return topViewController(); }

private:
    QString backTitle() const;
    QList<QPointer<ViewController>> m_stack;
};

} // namespace tk
