// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as T
import Sorvex.Toolkit
import Sorvex.Toolkit.Types
import Sorvex.Results

// Under the power curve: the "Expected dropout" field, then each row's line of the results table with
// its further answers below it, and, where the power service cannot answer, what it could not.
Column {
    id: root
    property ResultAnswers answers
    spacing: 2
    Row {
        id: dropoutRow
        x: 12
        width: root.width - 24
        height: Math.max(38, dropoutError.implicitHeight + 8)
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.answers ? root.answers.dropoutLabel : ""
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text
            // The field carries the label for assistive technology.
            Accessible.ignored: true
        }
        T.TextField {
            id: dropoutField
            objectName: "dropoutField"
            anchors.verticalCenter: parent.verticalCenter
            width: 56
            height: 32
            font.family: Theme.fontFamily
            font.pixelSize: 13
            inputMethodHints: Qt.ImhDigitsOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,2}/ }
            Accessible.name: root.answers ? root.answers.dropoutLabel + " in percent, 0 to 50" : ""
            Accessible.description: root.answers ? root.answers.dropoutError : ""
            Component.onCompleted: text = root.answers ? root.answers.dropoutText : ""
            // The field shows what the plan holds when that changes under it (a reset).
            Connections {
                target: root.answers
                function onChanged() {
                    if (dropoutField.text !== root.answers.dropoutText)
                        dropoutField.text = root.answers.dropoutText
                }
            }
            onTextEdited: if (root.answers) root.answers.setDropoutText(text)
            // Assistive technology sets the text through the editable-text interface, under the
            // same rule as typing.
            AccessibleExtension { target: dropoutField; kind: "editableText" }
            function accessibleReplace(start, length, replacement) {
                var next = text.substring(0, start) + replacement + text.substring(start + length)
                if (!/^[0-9]{0,2}$/.test(next))
                    return false
                text = next
                if (root.answers) root.answers.setDropoutText(text)
                return true
            }
            background: Rectangle {
                radius: 6
                color: "white"
                border.color: dropoutField.activeFocus ? Theme.tint : Theme.separator
                border.width: dropoutField.activeFocus ? 2 : 1
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "%"
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text
            Accessible.ignored: true
        }
        // Beside the field, so that it is in view wherever the field is.
        Text {
            id: dropoutError
            objectName: "dropoutError"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, dropoutRow.width - x)
            visible: text !== ""
            text: root.answers ? root.answers.dropoutError : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.destructive
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Repeater {
        model: root.answers ? root.answers.lineItems : []
        // Selectable, so that a line can be copied with the mouse and Ctrl+C.
        TextEdit {
            readOnly: true
            selectByMouse: true
            selectByKeyboard: true
            activeFocusOnTab: false
            required property var modelData
            objectName: modelData.name
            x: modelData.detail ? 24 : 12
            width: root.width - x - 12
            text: modelData.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: modelData.detail ? Theme.secondaryText : Theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
