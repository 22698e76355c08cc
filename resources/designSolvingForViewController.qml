// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import Sorvex.App
import Sorvex.Toolkit

// The solving-for step: power for given group sizes, or the sample size for given powers.
Rectangle {
    id: screen
    property SorvexSolvingForViewController controller
    objectName: "designSolvingForViewController"
    color: Theme.groupedBackground

    Column {
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 14

        Text {
            width: parent.width
            text: "Solving For"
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
            text: "What should the calculation find?"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 15
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        TkSegmented {
            control: screen.controller.segment
            width: parent.width
            height: 44
        }
        Rectangle {
            width: parent.width
            height: explanations.height + 28
            radius: 10
            color: "white"
            border.color: Theme.separator
            Column {
                id: explanations
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 14
                Repeater {
                    model: [
                        { "title": "Power", "text": "You give one to four smallest group sizes. For each one you get the power the study reaches and its total sample size." },
                        { "title": "Sample Size", "text": "You choose one to four nominal powers (0.80 to 0.975). For each one you get the total sample size that reaches it and the actual power." }
                    ]
                    Column {
                        required property var modelData
                        width: explanations.width
                        spacing: 4
                        Text {
                            width: parent.width
                            text: parent.modelData.title
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 17
                            font.bold: true
                            color: Theme.text
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            width: parent.width
                            text: parent.modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            color: Theme.secondaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
        }
    }
}
