// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

// A push button bound to a toolkit Button: press sends touch-down, release inside sends
// touch-up-inside. Highlighted buttons are drawn filled.
T.Button {
    id: root
    property Tk.Button control
    property color tint: control && control.tintColor.valid && control.tintColor.a > 0 ? control.tintColor : Theme.tint
    property bool destructive: false
    // Drawn inside the button's edge where the button fills a clipped cell (a table's button row).
    property bool focusRingInside: false
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    enabled: !!control && control.interactive
    text: control ? control.title : ""
    font.family: Theme.fontFamily
    font.bold: control ? control.bold : true
    font.pixelSize: control ? control.fontSize : 15
    focusPolicy: Qt.StrongFocus
    implicitHeight: 44
    onPressed: if (control) control.touchDown()
    onClicked: if (control) control.touchUpInside()
    Keys.onReturnPressed: { if (control) { control.touchDown(); control.touchUpInside() } }
    Keys.onEnterPressed: { if (control) { control.touchDown(); control.touchUpInside() } }
    Accessible.role: Accessible.Button
    Accessible.name: control && control.accessibilityLabel ? control.accessibilityLabel : text
    Accessible.onPressAction: { if (control) { control.touchDown(); control.touchUpInside() } }
    contentItem: Text {
        text: root.text
        font: root.font
        textFormat: Text.PlainText
        color: root.control && root.control.highlighted ? "white" : root.tint
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        opacity: root.enabled ? 1.0 : 0.5
    }
    background: Rectangle {
        radius: 10
        color: root.control && root.control.highlighted ? root.tint : "transparent"
        border.color: root.tint
        border.width: 1.5
        opacity: root.down ? 0.7 : 1.0
        FocusRing {
            visible: root.visualFocus
            innerRadius: root.focusRingInside ? Math.max(0, parent.radius - 7) : parent.radius
            anchors.margins: root.focusRingInside ? 1 : -6
        }
    }
}
