// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.App
import Sorvex.Toolkit

// The welcome screen.
Rectangle {
    id: screen
    property SorvexViewController controller
    objectName: "SorvexViewController"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#0d2a52" }
        GradientStop { position: 1.0; color: "#1f5fa8" }
    }
    Column {
        anchors.centerIn: parent
        // In a desktop window the buttons keep a phone's reach rather than spanning the window.
        width: Math.min(parent.width - 56, 480)
        spacing: 22
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: Theme.image("WelcomeLogo.png")
            width: 132; height: 132
            fillMode: Image.PreserveAspectFit
            Accessible.role: Accessible.Graphic
            Accessible.name: "SORVEX Lite logo"
        }
        TkLabel {
            control: screen.controller.titleLabel
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: "white"
        }
        TkLabel {
            control: screen.controller.subtitleLabel
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: "#e3ecf8"
        }
        Item { width: 1; height: 24 }
        TkButton {
            control: screen.controller.startButton
            width: parent.width
            height: 54
            tint: "white"
            focus: true
        }
        TkButton {
            control: screen.controller.learnMoreButton
            width: parent.width
            height: 50
            tint: "#cfe0f7"
        }
    }
}
