import QtQuick

// Draws a controller by its kind: a tab bar, a navigation stack or a screen.
Item {
    id: host
    property QtObject controller
    Loader {
        anchors.fill: parent
        sourceComponent: !host.controller ? null
                         : host.controller.containerKind === "tabBar" ? tabHost
                         : host.controller.containerKind === "navigation" ? navHost : screenHost
    }
    Component { id: tabHost; TabBarHost { controller: host.controller } }
    Component { id: navHost; NavigationHost { controller: host.controller } }
    Component { id: screenHost; ScreenHost { controller: host.controller } }
}
