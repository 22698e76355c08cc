// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as T
import Sorvex.Toolkit
import Sorvex.Toolkit.Types as Tk

// The choice between one variance for all groups and a variance for each group: a segmented control
// drawn as a pair of radio buttons one above the other, since its titles are too long to stand side by
// side. Tab reaches each, Space or Return chooses, and assistive technology reads them as radio buttons.
Column {
    id: root
    property Tk.SegmentedControl control
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    spacing: 6
    Accessible.role: Accessible.Grouping
    Accessible.name: control ? control.accessibilityLabel : ""
    Repeater {
        model: root.control ? root.control.titles : []
        T.RadioButton {
            id: option
            required property int index
            required property string modelData
            objectName: root.objectName + "Segment" + index
            width: root.width
            height: Math.max(44, label.implicitHeight + 16)
            text: modelData
            leftPadding: 48
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            checked: root.control.selectedSegmentIndex === index
            enabled: root.control.interactive
            focusPolicy: Qt.StrongFocus
            font.family: Theme.fontFamily
            font.pixelSize: 15
            onClicked: root.control.userSelect(index)
            Keys.onSpacePressed: root.control.userSelect(index)
            Keys.onReturnPressed: root.control.userSelect(index)
            Keys.onEnterPressed: root.control.userSelect(index)
            Accessible.name: modelData
            Accessible.onPressAction: root.control.userSelect(index)
            indicator: Rectangle {
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 11
                color: "white"
                border.color: Theme.tint
                border.width: 2
                Rectangle {
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    radius: 6
                    color: Theme.tint
                    visible: option.checked
                }
            }
            contentItem: Text {
                id: label
                text: option.text
                font: option.font
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.text
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                color: "white"
                radius: 10
                FocusRing { visible: option.visualFocus; innerRadius: 10; z: 1 }
            }
        }
    }
}
