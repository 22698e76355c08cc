import QtQuick
import QtQuick.Window
import Sorvex.Toolkit.Types as Tk

// The application window: a phone-sized portrait window showing the root controller, with the
// launch picture until the launch has finished.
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
            // Controls tell a key from a click; plain items (a result row) leave it as it was.
            if (activeFocusItem.visualFocus !== undefined)
                Focus.keyboardInUse = activeFocusItem.visualFocus
        }
    }
    readonly property bool focusedControlUsable: !focusedControl || (focusedControl.visible && focusedControl.enabled)
    onFocusedControlUsableChanged: if (!focusedControlUsable) moveFocusOnLater()
    function moveFocusOnLater() {
        var item = focusedControl
        if (item && (!item.visible || !item.enabled))
            Qt.callLater(function() {
                if (window.activeFocusItem !== item || (item.visible && item.enabled))
                    return
                var next = item.nextItemInFocusChain(true)
                if (next && next !== item && Focus.isShowing(next) && next.enabled)
                    next.forceActiveFocus(Focus.reason())
            })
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
