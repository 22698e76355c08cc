// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

// Drives the real QML window as a person would: finds items by objectName, scrolls them into
// view, clicks and types. Every call fails the running test (QFAIL-style, via qFatal-free
// returns) when the item is not there.
class UiDriver {
public:
    explicit UiDriver(QQuickWindow* window);

    QQuickWindow* window() const { return m_window; }
    // Lets the scene settle: events, deferred deletes and polish.
    void settle();

    // The visible item with this objectName (the last one in drawing order), or null.
    QQuickItem* find(const QString& objectName) const;
    // Every visible item with this objectName, in drawing order.
    QList<QQuickItem*> findAll(const QString& objectName) const;
    bool isShown(const QString& objectName) const { return find(objectName) != nullptr; }

    // Clicks the middle of the item (scrolled into view first). False when it is not shown.
    bool click(const QString& objectName);
    bool click(QQuickItem* item);
    // Clicks the field, then types the text one key at a time.
    bool type(const QString& objectName, const QString& text);
    // Presses a key on whatever has the focus.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The item's "text" property (labels, buttons, fields).
    QString text(const QString& objectName) const;
    // Brings the item into view inside the scrolling areas that hold it.
    void scrollIntoView(QQuickItem* item);

    // A picture of the window, saved under the test output folder; returns the file's path.
    QString screenshot(const QString& name);
    QImage grab();

    static QString outputDir();

private:
    QPointer<QQuickWindow> m_window;
};
