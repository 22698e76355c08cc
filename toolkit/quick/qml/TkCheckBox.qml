// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

// A check box drawn from a toolkit Button in its selected state: ticked shows the button's
// selected-state image. It is a check box for assistive technology too; the tick always follows
// the toolkit button, which a press toggles.
T.CheckBox {
    id: root
    property Tk.Button control
    property string caption: ""
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    enabled: !!control && control.interactive
    implicitHeight: 48
    implicitWidth: 280
    padding: 0
    spacing: 0
    indicator: null
    checked: !!control && control.selected
    nextCheckState: function() { return checkState }
    focusPolicy: Qt.StrongFocus
    onPressed: if (control) control.touchDown()
    onClicked: if (control) control.touchUpInside()
    Keys.onReturnPressed: { if (control) { control.touchDown(); control.touchUpInside() } }
    Keys.onEnterPressed: { if (control) { control.touchDown(); control.touchUpInside() } }
    Accessible.name: control && control.accessibilityLabel ? control.accessibilityLabel : caption
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: { if (control) { control.touchDown(); control.touchUpInside() } }
    Accessible.onToggleAction: { if (control) { control.touchDown(); control.touchUpInside() } }
    contentItem: Row {
        spacing: 14
        Rectangle {
            width: 32; height: 32
            anchors.verticalCenter: parent.verticalCenter
            radius: 6
            color: "white"
            border.color: "#8a8a8f"
            border.width: 2
            FocusRing { visible: root.visualFocus; innerRadius: 6 }
            Image {
                anchors.fill: parent
                anchors.margins: 2
                visible: !!root.control && root.control.selected
                source: root.control ? Theme.image(root.control.selectedImage) : ""
                fillMode: Image.PreserveAspectFit
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.caption
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 20
            color: Theme.text
        }
    }
}
