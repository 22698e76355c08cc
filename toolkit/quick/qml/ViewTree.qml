// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import Sorvex.Toolkit.Types as Tk

// Draws a toolkit view and its subviews at their frames (views built in code).
Item {
    id: root
    property Tk.View view
    // The role its labels have for assistive technology (cells and column headers in a table).
    property int labelRole: Accessible.StaticText
    // Buttons span the view's width, with their left margin on both sides (an action row of a
    // table), however wide the window is made, instead of keeping the width they were built with
    // beside an empty strip.
    property bool stretchButtons: false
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
        // A subview, drawn by its kind. Each kind is loaded by file name with its properties set: a
        // Loader of Qt 6.4 cannot instantiate a component that reads the delegate's properties.
        Loader {
            required property Tk.View modelData
            x: modelData.frame.x
            y: modelData.frame.y
            readonly property bool stretched: root.stretchButtons && modelData.kind === "button"
            width: stretched ? Math.max(modelData.frame.width, root.width - 2 * modelData.frame.x)
                   : modelData.frame.width > 0 ? modelData.frame.width : root.width
            height: modelData.frame.height > 0 ? modelData.frame.height : root.height
            Component.onCompleted: {
                var kind = modelData.kind
                if (kind === "label")
                    setSource("ViewTreeLabel.qml", { "control": modelData, "labelRole": root.labelRole })
                else if (kind === "button")
                    setSource("TkButton.qml", { "control": modelData, "focusRingInside": true })
                else if (kind === "image")
                    setSource("TkImage.qml", { "control": modelData })
                else if (kind === "activityIndicator")
                    setSource("ViewTreeSpinner.qml", { "control": modelData })
                else
                    setSource("ViewTree.qml", { "labelRole": root.labelRole, "view": modelData })
            }
        }
    }
}
