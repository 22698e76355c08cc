// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.App
import Sorvex.Toolkit

// The number of groups step: one wheel of 2 to 10 groups.
Rectangle {
    id: screen
    property SorvexNumberOfGroupsViewController controller
    objectName: "designNumberOfGroups"
    color: Theme.groupedBackground

    Column {
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 14

        Text {
            width: parent.width
            text: "Number of Groups"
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
            text: "How many independent groups does the study compare? Each group then gets its own relative size and mean in the later steps."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 15
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        TkPicker {
            control: screen.controller.numberOfGroupsPicker
            x: parent.width * 0.2
            width: parent.width * 0.6
            Accessible.name: control ? control.accessibilityLabel : ""
        }
    }
}
