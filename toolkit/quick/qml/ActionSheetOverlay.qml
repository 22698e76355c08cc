// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as T
import Sorvex.Toolkit.Types as Tk

// An action sheet over the window: a shade, and the sheet's title and buttons at the bottom.
Item {
    id: shown
    property Tk.ActionSheet overlay
    objectName: "actionSheetOverlay"
    Rectangle { anchors.fill: parent; color: "#66000000" }
    MouseArea { anchors.fill: parent }
    Rectangle {
        objectName: "actionSheet"
        anchors.bottom: parent.bottom
        width: parent.width
        height: sheetColumn.height + 24
        color: "#e9ebf0"
        Accessible.role: Accessible.Dialog
        Accessible.name: shown.overlay.title
        Column {
            id: sheetColumn
            y: 12
            x: 16
            width: parent.width - 32
            spacing: 10
            Text {
                objectName: "actionSheetTitle"
                width: parent.width
                text: shown.overlay.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.secondaryText
            }
            Repeater {
                model: shown.overlay.buttonTitles
                T.Button {
                    id: sheetButton
                    required property int index
                    required property string modelData
                    readonly property bool destructive: index === shown.overlay.destructiveButtonIndex
                    readonly property bool cancel: index === shown.overlay.cancelButtonIndex
                    objectName: "actionSheetButton" + index
                    width: parent.width
                    height: 50
                    text: modelData
                    focus: index === (shown.overlay.destructiveButtonIndex === 0 && shown.overlay.buttonTitles.length > 1 ? 1 : 0)
                    focusPolicy: Qt.StrongFocus
                    onClicked: shown.overlay.userTap(index)
                    Keys.onReturnPressed: shown.overlay.userTap(index)
                    Keys.onEnterPressed: shown.overlay.userTap(index)
                    Accessible.name: modelData
                    Accessible.onPressAction: shown.overlay.userTap(index)
                    font.family: Theme.fontFamily
                    font.pixelSize: 19
                    font.bold: cancel
                    contentItem: Text {
                        text: sheetButton.text; font: sheetButton.font
                        textFormat: Text.PlainText
                        color: sheetButton.destructive ? "white" : sheetButton.cancel ? "white" : Theme.text
                        horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: 10
                        color: sheetButton.destructive ? Theme.destructive : sheetButton.cancel ? "#4a4f5c" : "white"
                        border.color: "#b8bcc6"
                        border.width: 1
                        FocusRing { visible: sheetButton.activeFocus; innerRadius: 10 }
                    }
                }
            }
        }
    }
}
