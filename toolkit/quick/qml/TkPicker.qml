// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

// A picker of one or more wheels bound to a toolkit PickerView. A wheel reports its row when it
// comes to rest; a tapped row, a notch of the mouse wheel (one row), the arrow keys and the
// accessibility actions select rows too.
Row {
    id: root
    property Tk.PickerView control
    // Relative widths of the wheels (equal when empty).
    property var componentWidths: []
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    height: 216
    spacing: 4
    Repeater {
        model: root.control ? root.control.titles.length : 0
        Rectangle {
            id: wheelBox
            required property int index
            readonly property int component: index
            readonly property var rows: root.control.titles[component]
            readonly property int selectedRow: root.control.selectedRows[component]
            width: {
                var w = root.componentWidths
                var n = root.control.titles.length
                if (w.length === n) {
                    var sum = 0
                    for (var i = 0; i < n; ++i) sum += w[i]
                    return (root.width - root.spacing * (n - 1)) * w[component] / sum
                }
                return (root.width - root.spacing * (n - 1)) / n
            }
            height: root.height
            radius: 8
            color: "#f4f5f7"
            border.color: spin.activeFocus ? Theme.focusRing : Theme.separator
            border.width: spin.activeFocus ? 3 : 1
            // A tapped wheel takes the keyboard, so the arrow keys go on from the tapped row.
            function takeFocus() { if (spin.activeFocusOnTab) spin.forceActiveFocus(Qt.MouseFocusReason) }
            function choose(row) {
                if (row >= 0 && row < rows.length)
                    root.control.userSelect(row, component)
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width; height: 40
                color: "#dde6f7"
            }
            // The wheel as assistive technology sees it: a spin button (a plain item carries the
            // role, which the Tumbler control would not report) whose value is the number the
            // chosen row stands for; it takes the keyboard focus, the Tumbler under it draws.
            Item {
                id: spin
                objectName: root.objectName + "Component" + wheelBox.component
                anchors.fill: parent
                // A wheel with a single row (the "0." of a rate) has nothing to choose: no tab stop.
                activeFocusOnTab: wheelBox.rows.length > 1 && root.control.interactive
                function numberAt(row) {
                    var n = parseFloat(wheelBox.rows[row])
                    return isNaN(n) ? row : n
                }
                property real value: numberAt(wheelBox.selectedRow)
                readonly property real from: numberAt(0)
                readonly property real to: numberAt(wheelBox.rows.length - 1)
                readonly property real stepSize: 1
                readonly property real minimumValue: from
                readonly property real maximumValue: to
                // A value set from outside (through assistive technology) chooses the row that
                // stands for it; the value then follows the chosen row again.
                onValueChanged: {
                    if (value === numberAt(wheelBox.selectedRow))
                        return
                    var wanted = value
                    value = Qt.binding(function() { return spin.numberAt(wheelBox.selectedRow) })
                    for (var r = 0; r < wheelBox.rows.length; ++r)
                        if (numberAt(r) === wanted)
                            wheelBox.choose(r)
                }
                Keys.onUpPressed: wheelBox.choose(wheelBox.selectedRow - 1)
                Keys.onDownPressed: wheelBox.choose(wheelBox.selectedRow + 1)
                Accessible.role: Accessible.SpinBox
                Accessible.focusable: activeFocusOnTab
                Accessible.name: {
                    var label = root.control.accessibilityLabel ? root.control.accessibilityLabel : root.objectName
                    var n = root.control.titles.length
                    if (n > 1)
                        label += ", wheel " + (wheelBox.component + 1) + " of " + n
                    return label + ": " + (wheelBox.rows[wheelBox.selectedRow] || "")
                }
                Accessible.onIncreaseAction: wheelBox.choose(wheelBox.selectedRow + 1)
                Accessible.onDecreaseAction: wheelBox.choose(wheelBox.selectedRow - 1)
            }
            T.Tumbler {
                id: wheel
                objectName: root.objectName + "Component" + wheelBox.component + "Wheel"
                anchors.fill: parent
                model: wheelBox.rows
                visibleItemCount: 5
                wrap: false
                currentIndex: wheelBox.selectedRow
                focusPolicy: Qt.NoFocus
                activeFocusOnTab: false
                Accessible.ignored: true
                onMovingChanged: if (!moving && currentIndex !== wheelBox.selectedRow) wheelBox.choose(currentIndex)
                delegate: Text {
                    required property int index
                    required property string modelData
                    objectName: root.objectName + "Component" + wheelBox.component + "Row" + index
                    text: modelData
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                    font.bold: index === wheelBox.selectedRow
                    color: Theme.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    opacity: 1.0 - Math.abs(T.Tumbler.displacement) / (wheel.visibleItemCount / 2)
                    MouseArea {
                        anchors.fill: parent
                        enabled: root.control.interactive
                        onClicked: {
                            wheelBox.takeFocus()
                            wheelBox.choose(parent.index)
                        }
                    }
                }
            }
            // One notch of a mouse wheel (120 eighths of a degree) turns the wheel by one row, up
            // for the row above; a touchpad's finer steps add up to a notch. The Tumbler's own
            // handling would flick it on by more than one row.
            MouseArea {
                objectName: wheel.objectName + "WheelArea"
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                enabled: root.control.interactive
                property int pendingDelta: 0
                onWheel: function(event) {
                    pendingDelta += event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                    while (pendingDelta >= 120) {
                        pendingDelta -= 120
                        wheelBox.choose(wheelBox.selectedRow - 1)
                    }
                    while (pendingDelta <= -120) {
                        pendingDelta += 120
                        wheelBox.choose(wheelBox.selectedRow + 1)
                    }
                    event.accepted = true
                }
            }
        }
    }
}
