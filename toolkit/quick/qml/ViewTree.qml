pragma ComponentBehavior: Bound
import QtQuick
import Sorvex.Toolkit.Types as Tk

// Draws a toolkit view and its subviews at their frames (views built in code).
Item {
    id: root
    property Tk.View view
    // The name the other drawing files give the view they draw.
    property alias control: root.view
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
            id: entry
            required property Tk.View modelData
            readonly property Tk.View sub: modelData
            x: sub.frame.x
            y: sub.frame.y
            width: sub.frame.width > 0 ? sub.frame.width : root.width
            height: sub.frame.height > 0 ? sub.frame.height : root.height
            // Each kind of subview is drawn by its own file, which takes the view as "control".
            source: sub.kind === "label" ? "TkLabel.qml"
                  : sub.kind === "button" ? "TkButton.qml"
                  : sub.kind === "image" ? "TkImage.qml"
                  : sub.kind === "activityIndicator" ? "TkSpinner.qml"
                  : "ViewTree.qml"
            Binding {
                target: entry.item
                property: "control"
                value: entry.sub
                when: entry.item !== null
            }
        }
    }
}
