pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as T
import Sorvex.App
import Sorvex.Toolkit
import Sorvex.Toolkit.Types as Tk

// The means and variance step: a mean field per group and one variance field, on a decimal
// keypad. Rows of groups the design does not have are hidden; "Done" or a tap on the background
// puts the keypad away.
Rectangle {
    id: screen
    property SorvexMeansAndVarianceViewController controller
    // The keyboard starts in the first field (set by its row).
    property Item firstControl: null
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
                text: "Enter the expected mean of each group and the variance that all groups share."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Repeater {
                model: 10
                Rectangle {
                    id: row
                    required property int index
                    readonly property Tk.Label caption: screen.controller.groupLabelList[index]
                    readonly property Tk.TextField field: screen.controller.meanGroupList[index]
                    objectName: "meanRow" + (index + 1)
                    visible: !!field && !field.hidden
                    width: parent.width
                    height: meanHint.shown ? 60 + meanHint.height + 6 : 60
                    radius: 10
                    color: "white"
                    TkLabel {
                        control: row.caption
                        x: 14
                        width: 110
                        y: 10 + (40 - height) / 2
                    }
                    TkTextField {
                        id: mean
                        control: row.field
                        x: 128
                        y: 10
                        width: parent.width - 128 - 14
                        Accessible.description: meanHint.text
                        Component.onCompleted: if (row.index === 0) screen.firstControl = mean
                        Connections {
                            target: mean
                            function onActiveFocusChanged() { if (mean.activeFocus) scroll.ensureVisible(row) }
                        }
                    }
                    RefusedEditHint {
                        id: meanHint
                        objectName: "meanHint" + (row.index + 1)
                        x: 14
                        y: 56
                        width: parent.width - 28
                        editHint: screen.controller.editHint
                        field: row.field
                    }
                }
            }

            Item { width: 1; height: 6 }

            Rectangle {
                id: varianceRow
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
                    field: screen.controller.varianceGroup1
                }
            }

            // The further variance fields belong to the layout but are always hidden.
            Repeater {
                model: 9
                TkTextField {
                    required property int index
                    control: screen.controller.varianceGroupList[index + 1]
                    width: parent.width
                }
            }
        }
    }
}
