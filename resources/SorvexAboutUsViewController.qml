// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.App
import Sorvex.Toolkit

// The about tab: a scrolling page about the application, ending with the contact button.
Rectangle {
    id: screen
    property SorvexAboutUsViewController controller
    objectName: "SorvexAboutUsViewController"
    color: Theme.background

    TkScroll {
        id: scroll
        control: screen.controller.scrollerAboutUs
        anchors.fill: parent
        Accessible.role: Accessible.Pane
        Accessible.name: screen.controller.scrollerAboutUs.accessibilityLabel

        Column {
            id: column
            x: 22
            y: 20
            width: parent.width - 44
            spacing: 10

            // The logo is drawn for the welcome screen's dark blue: it sits on a tile of that blue.
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 104
                height: 104
                radius: 22
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#0d2a52" }
                    GradientStop { position: 1.0; color: "#1f5fa8" }
                }
                TkImage {
                    control: screen.controller.logoImage
                    anchors.centerIn: parent
                    width: 88
                    height: 88
                }
            }
            TkLabel {
                control: screen.controller.aboutTitleLabel
                width: parent.width
                color: "#0d2a52"
                Accessible.role: Accessible.Heading
            }
            TkLabel { control: screen.controller.purposeLabel; width: parent.width; lineHeight: 1.15 }
            Item { width: 1; height: 4 }
            TkLabel { control: screen.controller.designHeadingLabel; width: parent.width; color: "#0d2a52"; Accessible.role: Accessible.Heading }
            TkLabel { control: screen.controller.designLabel; width: parent.width; lineHeight: 1.15 }
            Item { width: 1; height: 4 }
            TkLabel { control: screen.controller.serverHeadingLabel; width: parent.width; color: "#0d2a52"; Accessible.role: Accessible.Heading }
            TkLabel { control: screen.controller.serverLabel; width: parent.width; lineHeight: 1.15 }
            Item { width: 1; height: 4 }
            TkLabel { control: screen.controller.contactHeadingLabel; width: parent.width; color: "#0d2a52"; Accessible.role: Accessible.Heading }
            TkLabel { control: screen.controller.contactLabel; width: parent.width; lineHeight: 1.15 }
            Item { width: 1; height: 8 }
            TkButton {
                control: screen.controller.contactButton
                width: parent.width
                height: 50
            }
            Item { width: 1; height: 12 }
        }
    }
}
