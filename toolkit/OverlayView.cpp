// SPDX-License-Identifier: GPL-3.0-or-later
#include "OverlayView.h"

#include "Window.h"

namespace tk {

// Shows and closes an overlay once per call pair; the flag makes repeated calls harmless, and
// visibility changes even without a key window.
void OverlayView::present() {
    if (m_visible) return;
    m_visible = true;
    if (Window* w = Window::keyWindow()) {
        // An existing parent is kept.
        if (!parent()) setParent(w);
        w->addOverlay(this);
    }
    emit visibleChanged();
}

void OverlayView::close() {
    if (!m_visible) return;
    m_visible = false;
    if (Window* w = Window::keyWindow()) w->removeOverlay(this);
    emit visibleChanged();
    deleteLater();
}

} // namespace tk
