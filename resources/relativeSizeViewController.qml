// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import Sorvex.App
import Sorvex.Toolkit
import Sorvex.Toolkit.Types as Tk

// The relative group size step: one row per group with its caption, its slider and the relative
// size the slider stands for. Rows of groups the design does not have are hidden.
Rectangle {
    id: screen
    property SorvexRelativeSizeViewController controller
    objectName: "relativeSizeViewController"
    color: Theme.groupedBackground

    TkScroll {
        id: scroll
        control: screen.controller.relativeScroll
        anchors.fill: parent

        Column {
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10

            Text {
                width: parent.width
                text: "Relative Group Sizes"
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.bold: true
                color: Theme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: "Slide to set each group's size relative to the others. Every group at 1 means equal group sizes."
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
                    readonly property Tk.Slider slider: screen.controller.sliderList[index]
                    readonly property Tk.Label size: screen.controller.relSizeLabelList[index]
                    objectName: "relativeSizeRow" + (index + 1)
                    visible: !!slider && !slider.hidden
                    width: parent.width
                    height: 60
                    radius: 10
                    color: "white"

                    TkLabel {
                        control: row.caption
                        x: 14
                        width: 84
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    TkSlider {
                        control: row.slider
                        x: 98
                        width: parent.width - 98 - 52
                        anchors.verticalCenter: parent.verticalCenter
                        onActiveFocusChanged: if (activeFocus) scroll.ensureVisible(row)
                    }
                    TkLabel {
                        control: row.size
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        width: 36
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}
