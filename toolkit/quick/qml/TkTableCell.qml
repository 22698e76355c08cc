// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

T.AbstractButton {
    id: root
    property Tk.TableView table
    property Tk.TableViewCell cell
    property int section
    property int row
    property bool last: false
    readonly property bool value1: !!cell && cell.style === 1
    enabled: !!table && table.interactive
    focusPolicy: root.cell && root.cell.selectionStyle !== 0 ? Qt.StrongFocus : Qt.NoFocus
    onClicked: if (table) table.userSelectRow(section, row)
    Keys.onReturnPressed: if (table) table.userSelectRow(section, row)
    Keys.onEnterPressed: if (table) table.userSelectRow(section, row)
    Accessible.role: value1 ? Accessible.Button : Accessible.Row
    Accessible.name: !cell ? ""
                     : value1 ? cell.textLabel.text + (cell.detailTextLabel.text ? ", " + cell.detailTextLabel.text : "")
                     : Theme.shownTexts(cell.contentView)
    Accessible.onPressAction: if (table) table.userSelectRow(section, row)
    // A cell that cannot be selected is no button: only what it holds is shown to assistive
    // technology (the Save Results button, not a second button around it).
    Accessible.ignored: focusPolicy === Qt.NoFocus
    background: Rectangle {
        color: root.cell && root.cell.backgroundColor.valid && root.cell.backgroundColor.a > 0 ? root.cell.backgroundColor
               : (root.down && root.cell && root.cell.selectionStyle !== 0 ? "#d9e4f7" : "white")
        border.color: root.visualFocus ? Theme.focusRing : "transparent"
        border.width: root.visualFocus ? 3 : 0
        Rectangle {
            visible: !root.last
            anchors.bottom: parent.bottom
            x: 16
            width: parent.width - x
            height: 1
            color: Theme.separator
        }
    }
    contentItem: Item {
        // Value-1 style: image, title, detail, disclosure indicator. The title keeps its width;
        // the detail takes the room left before the indicator and shrinks its font to fit.
        Item {
            id: value1Row
            visible: root.value1
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 10
            readonly property int gap: 8
            Image {
                id: icon
                objectName: root.objectName + "Image"
                property string imageName: root.cell ? root.cell.imageView.imageName : ""
                visible: imageName !== ""
                source: Theme.image(imageName)
                width: visible ? 26 : 0
                height: 26
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                fillMode: Image.PreserveAspectFit
            }
            Text {
                id: title
                objectName: root.objectName + "Title"
                text: root.cell ? root.cell.textLabel.text : ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.bold: true
                color: Theme.text
                anchors.left: icon.right
                anchors.leftMargin: icon.visible ? value1Row.gap + 2 : 0
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, value1Row.width * 0.66)
                elide: Text.ElideRight
            }
            Text {
                objectName: root.objectName + "Detail"
                text: root.cell ? root.cell.detailTextLabel.text : ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 16
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
                color: Theme.tint
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                anchors.left: title.right
                anchors.leftMargin: value1Row.gap
                anchors.right: chevron.visible ? chevron.left : parent.right
                anchors.rightMargin: chevron.visible ? value1Row.gap : 0
                anchors.verticalCenter: parent.verticalCenter
                height: parent.height
                elide: Text.ElideLeft
            }
            Text {
                id: chevron
                visible: !!root.cell && root.cell.accessoryType === 1
                text: "\u203A"
                font.pixelSize: 28
                color: "#9a9aa0"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        // Other cells: the content view's subviews at their frames.
        ViewTree {
            visible: !root.value1
            view: root.value1 || !root.cell ? null : root.cell.contentView
            stretchButtons: true
            x: 0; y: 0
            width: root.width
            height: root.height
        }
    }
}
