// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk

// Draws a controller by its kind: a tab bar, a navigation stack or a screen.
Item {
    id: host
    property Tk.ViewController controller
    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: !host.controller ? null
                         : host.controller.containerKind === "tabBar" ? tabHost
                         : host.controller.containerKind === "navigation" ? navHost : screenHost
    }
    // The loaded host draws this host's controller (each kind of host takes its own type of it).
    Binding {
        target: loader.item
        property: "controller"
        value: host.controller
        when: loader.item !== null
    }
    Component { id: tabHost; TabBarHost {} }
    Component { id: navHost; NavigationHost {} }
    Component { id: screenHost; ScreenHost {} }
}
