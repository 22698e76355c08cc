import QtQuick
import Sorvex.Toolkit.Types as Tk

// Loads the QML file that draws a screen and hands it its controller. The file is loaded when the
// screen is first about to appear, once its view (and so every control) exists.
Item {
    id: host
    property Tk.ViewController controller
    readonly property bool appearing: !!controller && controller.visible
    Loader {
        id: loader
        anchors.fill: parent
    }
    property Tk.ViewController loadedFor: null
    function reload() {
        if (!controller || String(controller.qmlSource) === "") {
            loader.source = ""
            loadedFor = null
        } else if (appearing && loadedFor !== controller) {
            loadedFor = controller
            loader.setSource(controller.qmlSource, { "controller": controller })
        }
    }
    onControllerChanged: reload()
    onAppearingChanged: reload()
    Component.onCompleted: reload()
}
