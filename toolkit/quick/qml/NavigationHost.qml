// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

// A navigation stack: a bar with the back button, the top screen's title and its right item,
// above the top screen.
Item {
    id: root
    property Tk.NavigationController controller
    readonly property Tk.ViewController topController: controller ? controller.topViewController : null
    readonly property int depth: controller ? controller.viewControllers.length : 0

    // Where the keyboard goes when a screen of this stack is shown: a pushed screen's first
    // control; after Back, the control that opened the screen just left (a step's row).
    // Screens are drawn anew each time they are shown, so controls are remembered by name.
    property var openers: []
    property int shownDepth: 0
    property string lastFocusedName: ""
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            var item = root.Window.activeFocusItem
            if (item && item.activeFocusOnTab && item.objectName !== "" && Focus.holds(content, item))
                root.lastFocusedName = item.objectName
        }
    }
    onDepthChanged: {
        var list = openers.slice(0, Math.max(0, shownDepth))
        if (depth > shownDepth && shownDepth > 0)
            list[shownDepth - 1] = lastFocusedName
        openers = list
    }
    // Called by the screen host once a screen of this stack has been drawn.
    function screenShown(screen) {
        var pushed = shownDepth > 0 && depth > shownDepth
        var popped = depth < shownDepth
        shownDepth = depth
        var target = null
        if (popped && openers.length >= depth && openers[depth - 1])
            target = Focus.findByName(screen, openers[depth - 1])
        if (!target && !pushed && !popped && Focus.holdsUsableFocus(root.Window.window))
            return   // first drawing of a tab chosen from the tab bar: the keyboard stays there
        lastFocusedName = ""
        // A screen without controls (a page of text): the back button.
        if (!Focus.focusFirst(screen, target) && back.visible)
            back.forceActiveFocus(Focus.reason())
    }
    function goBack() {
        if (depth <= 1)
            return false
        root.controller.backTapped()
        return true
    }
    // Escape and Alt+Left go back, as the back button does.
    Keys.onPressed: function(event) {
        if (event.key === Qt.Key_Escape || (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier)))
            event.accepted = goBack()
    }
    Rectangle {
        id: bar
        objectName: "navigationBar"
        width: parent.width
        height: Theme.navigationBarHeight
        color: Theme.barBackground
        z: 1
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.separator }
        T.AbstractButton {
            id: back
            objectName: "backButton"
            visible: !!root.controller && root.controller.viewControllers.length > 1
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height - 6
            width: Math.min(backText.implicitWidth + 34, parent.width * 0.3)
            focusPolicy: Qt.StrongFocus
            onClicked: root.controller.backTapped()
            Keys.onReturnPressed: root.controller.backTapped()
            Keys.onEnterPressed: root.controller.backTapped()
            Accessible.role: Accessible.Button
            Accessible.name: "Back"
            Accessible.onPressAction: root.controller.backTapped()
            contentItem: Row {
                spacing: 2
                Text { text: "\u2039"; font.pixelSize: 34; color: Theme.tint; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    id: backText
                    text: root.controller ? root.controller.backTitle : ""
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 17
                    color: Theme.tint
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, back.width - 24)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            background: Rectangle {
                color: "transparent"
                radius: 6
                FocusRing { visible: back.visualFocus; innerRadius: 6; anchors.margins: -1 }
            }
        }
        Text {
            objectName: "navigationTitle"
            anchors.centerIn: parent
            width: parent.width * 0.42
            horizontalAlignment: Text.AlignHCenter
            text: root.topController ? root.topController.navigationItem.title : ""
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
            elide: Text.ElideRight
            color: Theme.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
            Accessible.ignored: text === ""
        }
        Image {
            objectName: "navigationRightItem"
            readonly property Tk.ImageView item: root.topController ? root.topController.navigationItem.rightItem as Tk.ImageView : null
            visible: !!item
            source: item && item.imageName ? Theme.image(item.imageName) : ""
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 36; height: 36
            fillMode: Image.PreserveAspectFit
            Accessible.role: Accessible.Graphic
            Accessible.name: "SORVEX Lite"
        }
    }
    Loader {
        id: content
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        source: "ControllerHost.qml"
        onLoaded: item.controller = Qt.binding(function() { return root.topController })
    }
}
