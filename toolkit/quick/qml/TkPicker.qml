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
            border.color: wheel.activeFocus ? Theme.tint : Theme.separator
            border.width: wheel.activeFocus ? 2 : 1
            // A tapped wheel takes the keyboard, so the arrow keys go on from the tapped row.
            function takeFocus() { wheel.forceActiveFocus(Qt.MouseFocusReason) }
            function choose(row) {
                if (row >= 0 && row < rows.length)
                    root.control.userSelect(row, component)
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width; height: 40
                color: "#dde6f7"
            }
            T.Tumbler {
                id: wheel
                objectName: root.objectName + "Component" + wheelBox.component
                anchors.fill: parent
                model: wheelBox.rows
                visibleItemCount: 5
                wrap: false
                currentIndex: wheelBox.selectedRow
                focusPolicy: Qt.StrongFocus
                onMovingChanged: if (!moving && currentIndex !== wheelBox.selectedRow) wheelBox.choose(currentIndex)
                Keys.onUpPressed: wheelBox.choose(wheelBox.selectedRow - 1)
                Keys.onDownPressed: wheelBox.choose(wheelBox.selectedRow + 1)
                Accessible.role: Accessible.SpinBox
                Accessible.name: {
                    var label = root.control.accessibilityLabel ? root.control.accessibilityLabel : root.objectName
                    var n = root.control.titles.length
                    if (n > 1)
                        label += ", wheel " + (wheelBox.component + 1) + " of " + n
                    return label + ": " + (wheelBox.rows[wheelBox.selectedRow] || "")
                }
                Accessible.onIncreaseAction: wheelBox.choose(wheelBox.selectedRow + 1)
                Accessible.onDecreaseAction: wheelBox.choose(wheelBox.selectedRow - 1)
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
