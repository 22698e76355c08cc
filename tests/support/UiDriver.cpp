// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiDriver.h"

#include <QDir>
#include <QQuickItemGrabResult>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace {

// Looks up items in a Quick window by objectName and sends the window synthetic mouse and key
// input. Lookup walks the item tree depth first, parents before children, and an invisible item
// hides its whole subtree. Clicks scroll the item into view before working out where to press, and
// input calls settle the scene afterwards so that the next lookup sees their effects.
void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
    if (!item || !item->isVisible()) return;
    if (item->objectName() == name) out.append(item);
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        collect(child, name, out);
}

bool isFlickable(QQuickItem* item) {
    return item && item->inherits("QQuickFlickable");
}

} // namespace

UiDriver::UiDriver(QQuickWindow* window) : m_window(window) {
    if (m_window) {
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window)) qWarning("the test window was not exposed");
    }
    settle();
}

void UiDriver::settle() {
    // Repeating lets one round carry out what the previous one queued, while the fixed count keeps
    // a scene that never goes idle from looping here forever.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (m_window) (void)QQuickTest::qWaitForPolish(m_window);
    }
}

QList<QQuickItem*> UiDriver::findAll(const QString& objectName) const {
    QList<QQuickItem*> out;
    if (m_window) collect(m_window->contentItem(), objectName, out);
    return out;
}

QQuickItem* UiDriver::find(const QString& objectName) const {
    const auto all = findAll(objectName);
    return all.isEmpty() ? nullptr : all.last();
}

void UiDriver::scrollIntoView(QQuickItem* item) {
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (!isFlickable(p)) continue;
        // Mapped afresh for each enclosing flickable, innermost first, so an outer one takes
        // account of the scrolling already done inside it.
        const QRectF r = item->mapRectToItem(p, QRectF(0, 0, item->width(), item->height()));
        qreal contentY = p->property("contentY").toReal();
        const qreal maxY = std::max<qreal>(0, p->property("contentHeight").toReal() - p->height());
        // The rectangle is relative to the viewport, so its overshoot plus a margin of 8 is added
        // to contentY. With contentY 100, height 400 and a bottom edge at 450, the result is 158;
        // content 555 high would limit that to 155.
        if (r.top() < 0)
            contentY += r.top() - 8;
        else if (r.bottom() > p->height())
            contentY += r.bottom() - p->height() + 8;
        p->setProperty("contentY", std::clamp<qreal>(contentY, 0, maxY));
    }
    settle();
}

bool UiDriver::click(QQuickItem* item) {
    if (!item || !m_window) return false;
    scrollIntoView(item);
    // Taken only now because scrolling may have moved the item.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
    return true;
}

bool UiDriver::click(const QString& objectName) {
    // Pending events may still create or hide items, so they run before the lookup.
    settle();
    return click(find(objectName));
}

bool UiDriver::type(const QString& objectName, const QString& text) {
    if (!click(objectName)) return false;
    // Keys go to whatever took the focus from the click. Text must stay within Latin-1, as
    // toLatin1() turns other characters into 0.
    for (const QChar c : text)
        QTest::keyClick(m_window, c.toLatin1());
    settle();
    return true;
}

void UiDriver::key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(m_window, key, modifiers);
    settle();
}

QString UiDriver::text(const QString& objectName) const {
    QQuickItem* item = find(objectName);
    return item ? item->property("text").toString() : QString();
}

QImage UiDriver::grab() {
    settle();
    return m_window ? m_window->grabWindow() : QImage();
}

QString UiDriver::outputDir() {
    const QString dir = QStringLiteral(SORVEX_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString UiDriver::screenshot(const QString& name) {
    const QString path = outputDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    grab().save(path);
    return path;
}
