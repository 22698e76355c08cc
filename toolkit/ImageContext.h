// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "View.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>

#include <memory>

namespace tk {

// How views look on screen, for pictures of them. The renderer installs one while it draws the
// window; without one a plain drawing of the view tree stands in.
class ViewImaging {
public:
    virtual ~ViewImaging() = default;
    // The size of the view as laid out on screen, or an empty size when it is not drawn.
    virtual QSizeF boundsSize(View* view) = 0;
    // Paints the view as it is shown at this moment into the painter, at the origin, scaled to
    // size. False when the view is not drawn.
    virtual bool render(View* view, QPainter& painter, const QSizeF& size) = 0;
};

// A bitmap image context at one pixel per point (UIGraphicsBeginImageContext and the calls
// that go with it): render views into it, then take the image.
class ImageContext {
public:
    static void installViewImaging(ViewImaging* imaging);
    // Removes the imaging if it is the one installed.
    static void removeViewImaging(ViewImaging* imaging);
    // The view's bounds: as laid out on screen, else its frame, else the screen area of a phone
    // screen between the navigation and tab bars.
    static QSizeF boundsSize(View* view);

    explicit ImageContext(const QSizeF& size);
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    QPainter* currentContext() { return m_painter.get(); }
    // The view's layer rendered into the context (renderInContext:).
    void renderView(View* view);
    // The image drawn so far (UIGraphicsGetImageFromCurrentImageContext).
    QImage image() const { return m_image; }
    // Closes the context (UIGraphicsEndImageContext); image() stays available.
    void end();

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace tk
