// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.App
import Sorvex.Toolkit

// A page of the tutorial: the topic's title and text.
Rectangle {
    id: screen
    property SorvexTutorialPageViewController controller
    objectName: "SorvexTutorialPageViewController"
    color: Theme.background
    TkScroll {
        control: screen.controller.pageScroll
        anchors.fill: parent
        Column {
            x: 22
            y: 20
            width: parent.width - 44
            spacing: 16
            TkLabel { control: screen.controller.topicTitleLabel; width: parent.width; color: "#0d2a52"; Accessible.role: Accessible.Heading }
            TkLabel { control: screen.controller.topicTextLabel; width: parent.width; lineHeight: 1.2 }
        }
    }
}
