// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "View.h"

namespace tk {

// The navigation bar's content for one screen: its title and a custom right item.
class NavigationItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(tk::View* rightItem READ rightItem NOTIFY rightItemChanged)
public:
    using QObject::QObject;
    QString title() const { return m_title; }
    void setTitle(const QString& title) {
        if (title == m_title) return;
        m_title = title;
        emit titleChanged();
    }
    View* rightItem() const { return m_rightItem; }
    // The item takes the view; an earlier one is released.
    void setRightBarButtonItem(View* view) {
        if (view == m_rightItem) return;
        if (m_rightItem) m_rightItem->deleteLater();
        m_rightItem = view;
        if (view) view->setParent(this);
        emit rightItemChanged();
    }

signals:
    void titleChanged();
    void rightItemChanged();

private:
    QString m_title;
    QPointer<View> m_rightItem;
};

// A tab's title and picture in the tab bar.
class TabBarItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString imageName READ imageName NOTIFY changed)
public:
    using QObject::QObject;
    QString title() const { return m_title; }
    void setTitle(const QString& title) {
        m_title = title;
        emit changed();
    }
    QString imageName() const { return m_imageName; }
    void setImage(const QString& imageName) {
        m_imageName = imageName;
        emit changed();
    }

signals:
    void changed();

private:
    QString m_title;
    QString m_imageName;
};

} // namespace tk
