// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuickViewImaging.h"

#include "Renderer.h"

#include "../ViewController.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tk::quick {

namespace {

// Finds the visible QML item that draws a given view and copies its area out of a grab of the
// whole window. boundsSize() and render() both go through itemForView(), which searches the item
// tree from the window's content item using this test. isViewLoaded() is checked before view()
// because view() would otherwise load the screen, and a search must not do that.
bool draws(QQuickItem* item, View* view) {
    // A screen's QML file draws its controller's root view; components draw the control they
    // are bound to; a view tree draws its view.
    if (auto* vc = qobject_cast<ViewController*>(item->property("controller").value<QObject*>()))
        if (vc->isViewLoaded() && vc->view() == view && item->objectName() == vc->storyboardIdentifier())
            return true;
    return item->property("control").value<QObject*>() == view ||
           item->property("view").value<QObject*>() == view;
}

QQuickItem* find(QQuickItem* item, View* view) {
    // A hidden item ends the search for its whole subtree, so views inside it are not found.
    if (!item || !item->isVisible()) return nullptr;
    // Parents are tested before their children, so the outermost item bound to the view is taken.
    if (draws(item, view)) return item;
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = find(child, view)) return found;
    return nullptr;
}

} // namespace

QuickViewImaging::QuickViewImaging(Renderer* renderer) : QObject(renderer), m_renderer(renderer) {
    ImageContext::installViewImaging(this);
}

QuickViewImaging::~QuickViewImaging() {
    ImageContext::removeViewImaging(this);
}

QQuickItem* QuickViewImaging::itemForView(View* view) const {
    QQuickWindow* window = m_renderer ? m_renderer->quickWindow() : nullptr;
    return window && view ? find(window->contentItem(), view) : nullptr;
}

QSizeF QuickViewImaging::boundsSize(View* view) {
    QQuickItem* item = itemForView(view);
    // With no item drawing the view, the default QSizeF is returned, which is invalid rather than
    // zero-sized.
    return item ? item->size() : QSizeF();
}

bool QuickViewImaging::render(View* view, QPainter& painter, const QSizeF& size) {
    QQuickItem* item = itemForView(view);
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window) return false;
    // What the window shows at this moment, cut to the item's place in it.
    const QImage shot = window->grabWindow();
    if (shot.isNull()) return false;
    // The grab may have more pixels than the window has units. A window 400 wide grabbed at 800
    // pixels gives 2, so an item at x 10 with width 50 is cut from pixel 20 with width 100. The
    // lower bound of 1 prevents division by zero.
    const qreal ratio = shot.width() / std::max<qreal>(1, window->width());
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRect source(qRound(scene.x() * ratio), qRound(scene.y() * ratio), qRound(scene.width() * ratio),
                       qRound(scene.height() * ratio));
    // The cut is scaled to the requested size, so other proportions stretch the picture.
    painter.drawImage(QRectF(QPointF(0, 0), size), shot, source);
    return true;
}

} // namespace tk::quick
