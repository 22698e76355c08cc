// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.App
import Sorvex.Toolkit

// The type I error step: three wheels, "0." and the two decimals of alpha.
Rectangle {
    id: screen
    property SorvexTypeIErrorViewController controller
    objectName: "designTypeIErrorRate"
    color: Theme.groupedBackground

    Column {
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 14

        Text {
            width: parent.width
            text: "Type I Error Rate"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.bold: true
            color: Theme.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "typeIErrorCaption"
            width: parent.width
            text: "Alpha is the chance of finding a difference between the group means when there is none. Turn the wheels to set its two decimals, from 0.01 to 0.99; 0.05 is the usual choice. The second decimal runs from 1 to 9, so round tenths (0.10, 0.20, \u2026 0.90) cannot be chosen."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 15
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        TkPicker {
            control: screen.controller.typeIErrorPicker
            width: parent.width
            componentWidths: [1.2, 1, 1]
            Accessible.name: control ? control.accessibilityLabel : ""
        }
    }
}
