// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Window
import QtQuick.Templates as QT
import Sorvex.Toolkit.Types as Tk

// The application window: a phone-sized portrait window showing the root controller, with the
// launch picture until the launch has finished. The renderer makes it shorter on a screen whose
// available area is not as tall; the screens scroll what does not fit.
Window {
    id: window
    width: Tk.Screen.width
    height: Tk.Screen.height
    minimumWidth: 320
    minimumHeight: 560
    visible: true
    title: "SORVEX Lite"
    color: Theme.background
    // The toolkit window this window draws; the renderer sets it.
    property Tk.Window tkWindow: null

    // Nothing hidden keeps the keyboard: when the focused control is hidden or dimmed (a button
    // that gives way to another, the back button at the root), the focus moves on to the next
    // control shown.
    property Item focusedControl: null
    onActiveFocusItemChanged: {
        if (activeFocusItem && activeFocusItem.activeFocusOnTab) {
            focusedControl = activeFocusItem
            // Whatever takes the focus, on whichever screen, is scrolled into view.
            Focus.bringIntoView(activeFocusItem)
            // Controls tell a key from a click; plain items (a result row) leave it as it was.
            if (activeFocusItem as QT.Control)
                Focus.keyboardInUse = (activeFocusItem as QT.Control).visualFocus
        }
    }
    readonly property bool focusedControlUsable: !focusedControl || (focusedControl.visible && focusedControl.enabled)
    onFocusedControlUsableChanged: if (!focusedControlUsable) moveFocusOnLater()
    function moveFocusOnLater() {
        if (focusedControl && (!focusedControl.visible || !focusedControl.enabled)) {
            moveFocusOn.item = focusedControl
            moveFocusOn.restart()
        }
    }
    // Moves the focus once the change that hid the control has been drawn (the control may come
    // back meanwhile, or the focus go elsewhere). Only the last hidden control counts: the focus
    // can be on one control only.
    Timer {
        id: moveFocusOn
        property Item item: null
        interval: 0
        onTriggered: {
            if (item && window.activeFocusItem === item && !(item.visible && item.enabled))
                Focus.focusNextShown(item, null)
            item = null
        }
    }

    ControllerHost {
        id: rootHost
        objectName: "rootHost"
        anchors.fill: parent
        visible: !!window.tkWindow && window.tkWindow.keyAndVisible && !overlayHost.coversWindow
        // Under an alert, a sheet or a modal screen nothing takes keys, as nothing takes touches.
        enabled: !overlayHost.shown
        controller: window.tkWindow ? window.tkWindow.rootViewController : null
    }
    OverlayHost {
        id: overlayHost
        anchors.fill: parent
        overlays: window.tkWindow ? window.tkWindow.overlays : []
    }
    Rectangle {
        objectName: "launchScreen"
        anchors.fill: parent
        visible: !window.tkWindow || !window.tkWindow.keyAndVisible
        color: "#0d2a52"
        Image {
            anchors.fill: parent
            source: Theme.image("LaunchImage.png")
            fillMode: Image.PreserveAspectCrop
        }
    }
}
