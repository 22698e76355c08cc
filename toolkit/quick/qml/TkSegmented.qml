// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

// A segmented control: a row of exclusive buttons, one per title.
Row {
    id: root
    property Tk.SegmentedControl control
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    height: 40
    Repeater {
        model: root.control ? root.control.titles : []
        T.RadioButton {
            id: segment
            required property int index
            required property string modelData
            objectName: root.objectName + "Segment" + index
            width: root.width / Math.max(1, root.control.titles.length)
            height: root.height
            text: modelData
            padding: 0
            indicator: null
            checked: chosen
            enabled: root.control.interactive
            font.family: Theme.fontFamily
            font.pixelSize: 15
            focusPolicy: Qt.StrongFocus
            property bool chosen: root.control.selectedSegmentIndex === index
            z: visualFocus ? 1 : 0   // the focus ring is drawn over the neighbouring segments
            onClicked: root.control.userSelect(index)
            Keys.onSpacePressed: root.control.userSelect(index)
            Keys.onReturnPressed: root.control.userSelect(index)
            Keys.onEnterPressed: root.control.userSelect(index)
            Accessible.name: modelData
            Accessible.onPressAction: root.control.userSelect(index)
            contentItem: Text {
                text: segment.text
                font: segment.font
                textFormat: Text.PlainText
                color: segment.chosen ? "white" : Theme.tint
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                color: segment.chosen ? Theme.tint : "white"
                border.color: Theme.tint
                border.width: 1
                radius: 6
                FocusRing { visible: segment.visualFocus; innerRadius: 6; z: 1 }
            }
        }
    }
}
