// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../ImageContext.h"

#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace tk::quick {

class Renderer;

// Pictures of views as the QML window shows them: finds the item that draws a view (a screen
// item drawing its controller's root view, or a component bound to the view) and takes its part
// of a grab of the window. Installed while its renderer lives.
class QuickViewImaging : public QObject, public ViewImaging {
    Q_OBJECT
public:
    explicit QuickViewImaging(Renderer* renderer);
    ~QuickViewImaging() override;

    QSizeF boundsSize(View* view) override;
    bool render(View* view, QPainter& painter, const QSizeF& size) override;

    // The visible item that draws the view, or null.
    QQuickItem* itemForView(View* view) const;

private:
    QPointer<Renderer> m_renderer;
};

} // namespace tk::quick
