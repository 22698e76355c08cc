// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Window
import Sorvex.Toolkit.Types as Tk

// What the window shows over its root: alerts, action sheets and modal screens, oldest first.
// The topmost one takes the keyboard while it is shown, as it takes the touches; the control that
// had the keyboard before gets it back when the last one goes.
Item {
    id: root
    property var overlays: []
    readonly property bool shown: overlays.length > 0
    // A modal screen covers the whole window: what lies under it is not shown at all (alerts and
    // sheets leave the page visible under their shade).
    readonly property bool coversWindow: {
        for (var i = 0; i < overlays.length; ++i)
            if (overlays[i].kind !== "alert" && overlays[i].kind !== "actionSheet")
                return true
        return false
    }

    // The last control outside the overlays that had the keyboard, and its name: what an overlay's
    // answer draws anew (the overview's rows when a design is opened) is found again by name.
    property Item focusBefore: null
    property string focusBeforeName: ""
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() { root.noteFocus(root.Window.activeFocusItem) }
    }
    function noteFocus(item: Item) {
        if (item && item.activeFocusOnTab && !root.holds(item)) {
            root.focusBefore = item
            root.focusBeforeName = item.objectName
        }
    }
    function holds(item) {
        return root.within(item, root)
    }
    function within(item, ancestor) {
        for (var p = item; p; p = p.parent)
            if (p === ancestor)
                return true
        return false
    }
    // Where the popups of Qt Quick Controls (the file dialog) are shown.
    readonly property Item popupLayer: T.Overlay.overlay
    onShownChanged: if (!shown) giveFocusBack.restart()
    // Once the last overlay has gone and what it changed has been drawn.
    Timer {
        id: giveFocusBack
        interval: 0
        onTriggered: {
            if (root.shown)
                return
            if ((!root.focusBefore || !root.within(root.focusBefore, root.Window.contentItem))
                    && root.focusBeforeName !== "") {
                const again = Focus.findByName(root.Window.contentItem, root.focusBeforeName)
                if (again && again.activeFocusOnTab)
                    root.focusBefore = again
            }
            if (!root.focusBefore)
                return
            // What the last overlay's answer opened (a file dialog) keeps the keyboard.
            const focused = root.Window.activeFocusItem
            if (focused && focused.visible && root.popupLayer && root.within(focused, root.popupLayer))
                return
            if (root.focusBefore.visible && root.focusBefore.enabled)
                root.focusBefore.forceActiveFocus(Focus.reason())
            else   // it has gone meanwhile (Reset hid it): the next control shown takes the focus
                Focus.focusNextShown(root.focusBefore, root)
        }
    }

    Repeater {
        model: root.overlays
        // Each kind is loaded by file name with its overlay set: a Loader of Qt 6.4 cannot
        // instantiate a component that reads the delegate's properties.
        Loader {
            required property QtObject modelData
            required property int index
            readonly property bool topmost: index === root.overlays.length - 1
            anchors.fill: parent
            enabled: topmost
            Component.onCompleted: setSource(modelData as Tk.AlertView ? "AlertOverlay.qml"
                                             : modelData as Tk.ActionSheet ? "ActionSheetOverlay.qml" : "ModalOverlay.qml",
                                             { "overlay": modelData })
            onLoaded: if (topmost) forceActiveFocus(Focus.reason())
            onTopmostChanged: if (topmost && status === Loader.Ready) forceActiveFocus(Focus.reason())
            // Escape answers an alert or a sheet as its cancel button does.
            Keys.onEscapePressed: function(event) {
                if (modelData as Tk.AlertView) {
                    if ((modelData as Tk.AlertView).cancelButtonIndex >= 0)
                        (modelData as Tk.AlertView).userTap((modelData as Tk.AlertView).cancelButtonIndex)
                } else if (modelData as Tk.ActionSheet) {
                    if ((modelData as Tk.ActionSheet).cancelButtonIndex >= 0)
                        (modelData as Tk.ActionSheet).userTap((modelData as Tk.ActionSheet).cancelButtonIndex)
                } else {
                    event.accepted = false
                }
            }
        }
    }
}
