// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "View.h"

namespace tk {

// A view shown modally over the window (an alert, an action sheet). While shown the key window
// keeps it; once closed it is discarded.
class OverlayView : public tk::View {
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
public:
    using View::View;
    bool isVisible() const { return m_visible; }

signals:
    void visibleChanged();

protected:
    // Puts the view over the key window.
    void present();
    // Takes it away again and discards it (after the current event).
    void close();

private:
    bool m_visible = false;
};

} // namespace tk
