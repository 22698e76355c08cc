// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

// The tab bar: the selected tab's content above a row of tab buttons.
Item {
    id: root
    property Tk.TabBarController controller
    objectName: "tabBarController"
    Item {
        id: content
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        Repeater {
            model: root.controller ? root.controller.viewControllers : []
            Loader {
                required property int index
                required property Tk.ViewController modelData
                anchors.fill: parent
                // A tab is drawn once it has been shown and stays, like its controller.
                property bool wasShown: false
                readonly property bool shown: root.controller.selectedIndex === index
                onShownChanged: if (shown) wasShown = true
                Component.onCompleted: if (shown) wasShown = true
                active: wasShown
                visible: shown
                source: "ControllerHost.qml"
                onLoaded: item.controller = modelData
            }
        }
    }
    Rectangle {
        id: bar
        objectName: "tabBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.tabBarHeight
        color: Theme.barBackground
        Rectangle { width: parent.width; height: 1; color: Theme.separator }
        Row {
            anchors.fill: parent
            Accessible.role: Accessible.PageTabList
            Accessible.name: "Tabs"
            Repeater {
                model: root.controller ? root.controller.viewControllers : []
                T.TabButton {
                    id: tab
                    required property int index
                    required property Tk.ViewController modelData
                    readonly property bool current: root.controller.selectedIndex === index
                    // The tab bar controller chooses the tab; a click only asks it.
                    checkable: false
                    padding: 0
                    objectName: "tabBarButton" + index
                    width: bar.width / Math.max(1, root.controller.viewControllers.length)
                    height: bar.height
                    focusPolicy: Qt.StrongFocus
                    onClicked: root.controller.userSelect(index)
                    Keys.onReturnPressed: root.controller.userSelect(index)
                    Keys.onEnterPressed: root.controller.userSelect(index)
                    Accessible.name: modelData.tabBarItem.title
                    Accessible.selected: current
                    // As a click does, the Press action leaves the keyboard on the tab: the chosen
                    // screen then opens at its top instead of at its first control, which may lie
                    // below the window's edge.
                    Accessible.onPressAction: {
                        tab.forceActiveFocus(Focus.reason())
                        root.controller.userSelect(index)
                    }
                    contentItem: Column {
                        spacing: 2
                        topPadding: 6
                        Image {
                            objectName: "tabBarImage" + tab.index
                            anchors.horizontalCenter: parent.horizontalCenter
                            source: Theme.image(tab.modelData.tabBarItem.imageName)
                            width: 30; height: 30
                            fillMode: Image.PreserveAspectFit
                            opacity: tab.current ? 1.0 : 0.45
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tab.modelData.tabBarItem.title
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.bold: tab.current
                            color: tab.current ? Theme.tint : Theme.secondaryText
                        }
                    }
                    background: Rectangle {
                        color: "transparent"
                        border.color: tab.visualFocus ? Theme.focusRing : "transparent"
                        border.width: 3
                    }
                }
            }
        }
    }
}
