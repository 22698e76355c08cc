// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as T
import Sorvex.App
import Sorvex.Toolkit
import Sorvex.Toolkit.Types as Tk

// The means and variance step: a mean field per group and one variance field, or a variance field
// beside each mean (Welch's test), on a decimal keypad. Rows of groups the design does not have are
// hidden; "Done" or a tap on the background puts the keypad away.
Rectangle {
    id: screen
    property SorvexMeansAndVarianceViewController controller
    // The keyboard starts in the first field (set by its row).
    property Item firstControl: null
    // A variance for each group: its field stands beside the group's mean.
    readonly property bool perGroup: !!controller && controller.varianceModelControl.selectedSegmentIndex === 1
    // Where a row's fields start: after "Group 10", and with two fields further left.
    readonly property real fieldsLeft: perGroup ? 108 : 128
    objectName: "designMeansAndVariance"
    color: Theme.groupedBackground

    // The title and Done stay above the page as it scrolls: Return in the last field hands the
    // keyboard to Done without moving the field just typed in out of view.
    Item {
        id: header
        x: 16
        y: 8
        width: parent.width - 32
        height: 44
        Text {
            anchors.left: parent.left
            anchors.right: done.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "Means and Variance"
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

    TkScroll {
        id: scroll
        control: screen.controller.meansVarianceScroll
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        // The background: a tap anywhere outside the fields ends editing.
        T.AbstractButton {
            readonly property Tk.Button control: screen.controller.backgroundButton
            objectName: Theme.controlName(control)
            // As tall as the page, without depending on the page's height (which follows its content).
            width: parent.width
            height: Math.max(column.y + column.height, scroll.height - 24,
                             screen.controller.meansVarianceScroll.contentSize.height - 24)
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
            y: 10
            width: parent.width - 32
            spacing: 10

            Text {
                width: parent.width
                text: screen.perGroup ? "Enter the expected mean and variance of each group."
                                      : "Choose one variance for all groups or one for each group, then enter the expected mean of each group and the variance."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            // Before the fields, so that the choice comes first in Tab order: with a variance for each
            // group, the fields that then appear are reached in order (each group's mean, then its
            // variance), never by going back. Return in the last field still hands the keyboard to Done.
            VarianceModelChoice {
                control: screen.controller.varianceModelControl
                width: parent.width
            }

            // Above the fields of a variance for each group: which column is which.
            Item {
                visible: screen.perGroup
                width: parent.width
                height: 18
                Repeater {
                    model: ["Mean", "Variance"]
                    Text {
                        required property string modelData
                        required property int index
                        x: screen.fieldsLeft + index * (parent.width - screen.fieldsLeft - 6) / 2
                        text: modelData
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.secondaryText
                        Accessible.ignored: true
                    }
                }
            }

            Repeater {
                model: 10
                Rectangle {
                    id: row
                    required property int index
                    readonly property Tk.Label caption: screen.controller.groupLabelList[index]
                    readonly property Tk.TextField field: screen.controller.meanGroupList[index]
                    readonly property Tk.TextField varianceField: screen.controller.groupVarianceList[index]
                    objectName: "meanRow" + (index + 1)
                    visible: !!field && !field.hidden
                    width: parent.width
                    height: 60 + (meanHint.shown ? meanHint.height + 6 : 0) + (groupVarianceHint.shown ? groupVarianceHint.height + 6 : 0)
                    radius: 10
                    color: "white"
                    // With a variance beside it, the mean takes half of what the caption leaves.
                    readonly property real fieldsLeft: screen.fieldsLeft
                    readonly property real fieldWidth: screen.perGroup ? (width - fieldsLeft - 14 - 8) / 2
                                                                       : width - fieldsLeft - 14
                    TkLabel {
                        control: row.caption
                        x: 14
                        width: row.fieldsLeft - 18
                        y: 10 + (40 - height) / 2
                    }
                    TkTextField {
                        id: mean
                        control: row.field
                        x: row.fieldsLeft
                        y: 10
                        width: row.fieldWidth
                        // The variance choice stands before the fields: the last field hands the
                        // keyboard to Done.
                        returnTarget: done
                        Accessible.description: meanHint.text
                        Component.onCompleted: if (row.index === 0) screen.firstControl = mean
                        Connections {
                            target: mean
                            function onActiveFocusChanged() { if (mean.activeFocus) scroll.ensureVisible(row) }
                        }
                    }
                    TkTextField {
                        id: groupVariance
                        control: row.varianceField
                        x: row.fieldsLeft + row.fieldWidth + 8
                        y: 10
                        width: row.fieldWidth
                        returnTarget: done
                        Accessible.description: groupVarianceHint.text
                        Connections {
                            target: groupVariance
                            function onActiveFocusChanged() { if (groupVariance.activeFocus) scroll.ensureVisible(row) }
                        }
                    }
                    RefusedEditHint {
                        id: meanHint
                        objectName: "meanHint" + (row.index + 1)
                        x: 14
                        y: 56
                        width: parent.width - 28
                        editHint: screen.controller.editHint
                        readingHints: screen.controller.readingHints
                        field: row.field
                    }
                    RefusedEditHint {
                        id: groupVarianceHint
                        objectName: "groupVarianceHint" + (row.index + 1)
                        x: 14
                        // Below the mean's hint when both show.
                        y: meanHint.shown ? meanHint.y + meanHint.height + 6 : 56
                        width: parent.width - 28
                        editHint: screen.controller.editHint
                        readingHints: screen.controller.readingHints
                        field: row.varianceField
                    }
                }
            }

            Item { width: 1; height: 6 }

            Rectangle {
                id: varianceRow
                visible: !screen.perGroup
                width: parent.width
                height: varianceHint.shown ? 96 + varianceHint.height + 4 : 96
                radius: 10
                color: "white"
                TkLabel {
                    control: screen.controller.varianceLabel
                    x: 14
                    y: 10
                    width: parent.width - 28
                }
                TkTextField {
                    id: variance
                    control: screen.controller.varianceGroup1
                    x: 14
                    y: 44
                    width: parent.width - 28
                    returnTarget: done
                    Accessible.description: varianceHint.text
                    Connections {
                        target: variance
                        function onActiveFocusChanged() { if (variance.activeFocus) scroll.ensureVisible(varianceRow) }
                    }
                }
                RefusedEditHint {
                    id: varianceHint
                    objectName: "varianceHint"
                    x: 14
                    y: 90
                    width: parent.width - 28
                    editHint: screen.controller.editHint
                    readingHints: screen.controller.readingHints
                    field: screen.controller.varianceGroup1
                }
            }

        }
    }
}
