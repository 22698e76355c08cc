// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as T
import Sorvex.Toolkit.Types as Tk

// An alert over the window: a shade, and a box with the title, the message and the buttons.
Item {
    id: shown
    property Tk.AlertView overlay
    objectName: "alertOverlay"
    Rectangle { anchors.fill: parent; color: "#66000000" }
    MouseArea { anchors.fill: parent }   // modal: nothing below takes touches
    Rectangle {
        id: box
        objectName: "alert"
        width: shown.overlay.size.width
        // The accessory's band (a spinner) lies between the texts and the buttons.
        height: Math.max(shown.overlay.size.height,
                         texts.height + shown.overlay.accessoryHeight + buttons.height + 36)
        anchors.centerIn: parent
        radius: 14
        color: "#2f3a4f"
        border.color: "#8fa1c4"
        border.width: 2
        Accessible.role: Accessible.AlertMessage
        Accessible.name: shown.overlay.title
        Accessible.description: shown.overlay.message
        // An alert without buttons holds the focus itself, so that it is announced
        // and nothing under it keeps the keyboard.
        focus: shown.overlay.buttonTitles.length === 0
        Column {
            id: texts
            y: 16
            width: parent.width
            spacing: 8
            Text {
                objectName: "alertTitle"
                width: parent.width - 24
                x: 12
                text: shown.overlay.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.bold: true
                color: "white"
            }
            Text {
                objectName: "alertMessage"
                visible: shown.overlay.message !== ""
                width: parent.width - 24
                x: 12
                text: shown.overlay.message
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.fontFamily
                font.pixelSize: 16
                color: "white"
            }
        }
        ViewTree { view: shown.overlay; x: 0; y: 0; width: box.width; height: box.height }
        Row {
            id: buttons
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            Repeater {
                model: shown.overlay.buttonTitles
                T.Button {
                    id: alertButton
                    required property int index
                    required property string modelData
                    objectName: "alertButton" + index
                    text: modelData
                    width: (box.width - 24 - 10 * (shown.overlay.buttonTitles.length - 1)) / shown.overlay.buttonTitles.length
                    height: 42
                    focus: index === (shown.overlay.cancelButtonIndex >= 0 ? shown.overlay.cancelButtonIndex : 0)
                    focusPolicy: Qt.StrongFocus
                    onClicked: shown.overlay.userTap(index)
                    Keys.onReturnPressed: shown.overlay.userTap(index)
                    Keys.onEnterPressed: shown.overlay.userTap(index)
                    Accessible.name: modelData
                    Accessible.onPressAction: shown.overlay.userTap(index)
                    font.family: Theme.fontFamily
                    font.pixelSize: 17
                    font.bold: index !== shown.overlay.cancelButtonIndex
                    contentItem: Text {
                        text: alertButton.text; font: alertButton.font; color: "white"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: 8
                        color: alertButton.down ? "#5a6b8c" : "#46557a"
                        border.color: alertButton.activeFocus ? "white" : "#8fa1c4"
                        border.width: alertButton.activeFocus ? 2 : 1
                    }
                }
            }
        }
    }
}
