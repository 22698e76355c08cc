// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewController.h"

namespace tk {

// Ordered tabs with a selected index. Switching tabs sends the hidden screen viewWillDisappear
// and the shown one viewWillAppear.
class TabBarController : public tk::ViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantList viewControllers READ viewControllerValues NOTIFY viewControllersChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(tk::View* tabBar READ tabBar CONSTANT)
public:
    explicit TabBarController(QObject* parent = nullptr);
    QString containerKind() const override { return QStringLiteral("tabBar"); }

    void setViewControllers(const QList<ViewController*>& controllers);
    QList<ViewController*> viewControllers() const;
    QVariantList viewControllerValues() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const;
    // The bar itself (action sheets are shown from it).
    View* tabBar() const { return m_tabBar; }

    // User event: a tab was tapped.
    Q_INVOKABLE bool userSelect(int index);

signals:
    void viewControllersChanged();
    void selectedIndexChanged();

protected:
    ViewController* visibleChildViewController() const override { return selectedViewController(); }

private:
    QList<QPointer<ViewController>> m_controllers;
    int m_selected = -1;
    View* m_tabBar;
};

} // namespace tk
