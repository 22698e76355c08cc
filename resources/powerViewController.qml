// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import Sorvex.App
import Sorvex.Toolkit

// The nominal power step: four check boxes for the powers 0.80, 0.90, 0.95 and 0.975.
Rectangle {
    id: screen
    property SorvexPowerViewController controller
    objectName: "powerViewController"
    color: Theme.groupedBackground

    Column {
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        Text {
            width: parent.width
            text: "Nominal Power"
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
            text: "Tick one to four powers. The total sample size that reaches each of them is computed."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 15
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Rectangle {
            width: parent.width
            height: boxes.height + 16
            radius: 10
            color: "white"
            Column {
                id: boxes
                x: 14
                y: 8
                width: parent.width - 28
                spacing: 4
                Repeater {
                    model: 4
                    TkCheckBox {
                        required property int index
                        control: screen.controller.checkBoxList[index]
                        caption: control ? control.title : ""
                        width: parent.width
                        height: 56
                        Accessible.name: control ? control.accessibilityLabel : ""
                    }
                }
            }
        }
    }
}
