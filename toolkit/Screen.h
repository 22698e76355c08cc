// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSizeF>

namespace tk {

// The phone-sized portrait screen the application is drawn for, in points. The window opens at
// this size; a screen's view fills what the navigation bar and the tab bar leave of it.
struct Screen {
    static constexpr qreal width = 390;
    static constexpr qreal height = 844;
    static constexpr qreal navigationBarHeight = 48;
    static constexpr qreal tabBarHeight = 58;
    // The bounds of a screen's view inside a navigation stack in a tab.
    static QSizeF contentSize() { return {width, height - navigationBarHeight - tabBarHeight}; }
};

} // namespace tk
