import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

// A navigation stack: a bar with the back button, the top screen's title and its right item,
// above the top screen.
Item {
    id: root
    property Tk.NavigationController controller
    readonly property Tk.ViewController topController: controller ? controller.topViewController : null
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
            background: Rectangle { color: "transparent"; border.color: back.visualFocus ? Theme.tint : "transparent"; radius: 6 }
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
            Accessible.role: Accessible.TitleBar
            Accessible.name: text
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
