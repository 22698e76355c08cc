import QtQuick

// Loads the QML file that draws a screen and hands it its controller.
Item {
    id: host
    property QtObject controller
    Loader {
        id: loader
        anchors.fill: parent
    }
    function reload() {
        if (controller && controller.qmlSource.toString() !== "")
            loader.setSource(controller.qmlSource, { "controller": controller })
        else
            loader.source = ""
    }
    onControllerChanged: reload()
    Component.onCompleted: reload()
}
