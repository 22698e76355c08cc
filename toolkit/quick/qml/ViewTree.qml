import QtQuick
import QtQuick.Controls.Basic as T
import Sorvex.Toolkit.Types
import Sorvex.Toolkit.Types as Tk

// Draws a toolkit view and its subviews at their frames (views built in code).
Item {
    id: root
    property Tk.View view
    // The role its labels have for assistive technology (cells and column headers in a table).
    property int labelRole: Accessible.StaticText
    x: view ? view.frame.x : 0
    y: view ? view.frame.y : 0
    width: view && view.frame.width > 0 ? view.frame.width : (parent ? parent.width : 0)
    height: view && view.frame.height > 0 ? view.frame.height : (parent ? parent.height : 0)
    visible: !!view && !view.hidden
    Rectangle {
        anchors.fill: parent
        visible: !!root.view && root.view.backgroundColor.valid && root.view.backgroundColor.a > 0
        color: root.view ? root.view.backgroundColor : "transparent"
    }
    Repeater {
        model: root.view ? root.view.subviews : []
        Loader {
            required property QtObject modelData
            readonly property QtObject sub: modelData
            x: sub.frame.x
            y: sub.frame.y
            width: sub.frame.width > 0 ? sub.frame.width : root.width
            height: sub.frame.height > 0 ? sub.frame.height : root.height
            sourceComponent: sub.kind === "label" ? labelComponent
                           : sub.kind === "button" ? buttonComponent
                           : sub.kind === "image" ? imageComponent
                           : sub.kind === "activityIndicator" ? spinnerComponent
                           : nestedComponent
            Component { id: labelComponent; TkLabel { control: sub; Accessible.role: root.labelRole } }
            Component { id: buttonComponent; TkButton { control: sub; focusRingInside: true } }
            Component { id: imageComponent; TkImage { control: sub } }
            Component {
                id: spinnerComponent
                // A progress bar without a value for assistive technology (the control's own role
                // cannot be changed, so a plain item carries it).
                Item {
                    id: spinner
                    objectName: "activityIndicator"
                    readonly property bool running: sub.animating
                    // What draws the turning wheel, for those who check that it has faded in.
                    readonly property alias contentItem: busy.contentItem
                    width: sub.style === 0 ? 37 : 20
                    height: width
                    x: sub.center.x - width / 2 - parent.x
                    y: sub.center.y - height / 2 - parent.y
                    visible: sub.animating
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: "Busy"
                    AccessibleExtension { target: spinner; kind: "busy" }
                    T.BusyIndicator {
                        id: busy
                        anchors.fill: parent
                        running: sub.animating
                        palette.dark: sub.style === 2 ? "#666666" : "white"
                        Accessible.ignored: true
                    }
                }
            }
            Component { id: nestedComponent; Loader { source: "ViewTree.qml"; onLoaded: { item.labelRole = root.labelRole; item.view = sub } } }
        }
    }
}
