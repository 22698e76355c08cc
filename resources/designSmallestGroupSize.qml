// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as T
import Sorvex.App
import Sorvex.Toolkit
import Sorvex.Toolkit.Types as Tk

// The smallest group size step: four fields for up to four smallest group sizes, on a digit
// keypad. "Done" or a tap on the background puts the keypad away.
Rectangle {
    id: screen
    property SorvexSmallestGroupSizeViewController controller
    // The keyboard starts in the first field (set by its row).
    property Item firstControl: null
    objectName: "designSmallestGroupSize"
    color: Theme.groupedBackground

    TkScroll {
        id: scroll
        control: screen.controller.scrollerSmallestGroupSize
        anchors.fill: parent

        // The background: a tap anywhere outside the fields ends editing.
        T.AbstractButton {
            readonly property Tk.Button control: screen.controller.backgroundButton
            objectName: Theme.controlName(control)
            // As tall as the page, without depending on the page's height (which follows its content).
            width: parent.width
            height: Math.max(column.y + column.height, scroll.height - 24,
                             screen.controller.scrollerSmallestGroupSize.contentSize.height - 24)
            focusPolicy: Qt.NoFocus
            onPressed: control.touchDown()
            onClicked: control.touchUpInside()
            // The whole page behind the fields: not a button for assistive technology (the Done
            // button puts the keypad away for it, as Return in the last field does).
            Accessible.ignored: true
        }

        Column {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            Item {
                width: parent.width
                height: 44
                Text {
                    anchors.left: parent.left
                    anchors.right: done.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Smallest Group Size"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                    font.bold: true
                    color: Theme.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                TkButton {
                    id: done
                    control: screen.controller.doneButton
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 84
                    height: 40
                }
            }
            Text {
                width: parent.width
                text: "Enter the number of participants in a group of relative size 1, or up to four such sizes to compare. Each group gets that number times its relative size; power is computed for each size."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Repeater {
                model: 4
                Rectangle {
                    id: row
                    required property int index
                    readonly property Tk.TextField field: screen.controller.smallestGroupSizeTextFieldList[index]
                    width: parent.width
                    height: Math.max(64, field.y + field.height + 6 + notes.height + (notes.height > 0 ? 8 : 0))
                    radius: 10
                    color: "white"
                    Text {
                        x: 14
                        width: 120
                        y: 12 + (40 - height) / 2
                        text: "Size " + (row.index + 1)
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 17
                        color: Theme.text
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    TkTextField {
                        id: field
                        control: row.field
                        x: 134
                        y: 12
                        width: parent.width - 134 - 14
                        Accessible.description: hint.text !== "" ? hint.text : sizes.text
                        Component.onCompleted: if (row.index === 0) screen.firstControl = field
                        Connections {
                            target: field
                            function onActiveFocusChanged() { if (field.activeFocus) scroll.ensureVisible(row) }
                        }
                    }
                    // Under the field: what the size gives the groups, and why a keystroke was refused.
                    Column {
                        id: notes
                        x: 14
                        y: field.y + field.height + 6
                        width: parent.width - 28
                        Text {
                            id: sizes
                            objectName: "groupSizesLine" + (row.index + 1)
                            width: parent.width
                            text: screen.controller.groupSizesLine(row.field ? row.field.text : "")
                            visible: text !== ""
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            color: Theme.secondaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        RefusedEditHint {
                            id: hint
                            objectName: "sizeHint" + (row.index + 1)
                            width: parent.width
                            editHint: screen.controller.editHint
                            field: row.field
                        }
                    }
                }
            }
        }
    }
}
