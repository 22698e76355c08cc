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

    ControllerHost {
        id: rootHost
        objectName: "rootHost"
        anchors.fill: parent
        visible: !!window.tkWindow && window.tkWindow.keyAndVisible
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
