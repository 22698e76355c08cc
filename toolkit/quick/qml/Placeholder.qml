// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk

// Drawn for a screen that has no QML file of its own yet.
Rectangle {
    property Tk.ViewController controller
    objectName: controller ? controller.storyboardIdentifier : "placeholder"
    color: Theme.background
    Text {
        anchors.centerIn: parent
        text: parent.objectName
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        color: Theme.secondaryText
    }
}
