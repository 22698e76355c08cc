// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.App
import Sorvex.Toolkit

// The tutorial: a table of topics; each row opens its page.
Item {
    id: screen
    property SorvexTutorialViewController controller
    objectName: "SorvexTutorialViewController"
    TkTable {
        control: screen.controller.tutorialTable
        anchors.fill: parent
    }
}
