// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

// A scroll view bound to a toolkit ScrollView; the content is laid out in a page of the toolkit's
// content size, scaled to the width on screen.
Flickable {
    id: root
    property Tk.ScrollView control
    default property alias content: page.data
    objectName: Theme.controlName(control)
    visible: !control || !control.hidden
    clip: true
    interactive: !control || control.scrollEnabled
    contentWidth: width
    contentHeight: Math.max(page.childrenRect.height + 24, control && control.contentSize.height > 0 ? control.contentSize.height : 0)
    boundsBehavior: Flickable.StopAtBounds
    T.ScrollBar.vertical: T.ScrollBar {}
    Item { id: page; width: root.width; height: root.contentHeight }
    // Brings an item of the page into view (keyboard focus, tests).
    function ensureVisible(item) {
        var p = item.mapToItem(page, 0, 0)
        if (p.y < contentY) contentY = Math.max(0, p.y - 12)
        else if (p.y + item.height > contentY + height) contentY = Math.min(contentHeight - height, p.y + item.height - height + 12)
    }
    // The control the keyboard moves to comes into view.
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            var item = root.Window.activeFocusItem
            for (var p = item; p; p = p.parent)
                if (p === page) {
                    root.ensureVisible(item)
                    return
                }
        }
    }
}
