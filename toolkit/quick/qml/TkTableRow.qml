// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk

// A row of a table section that shows data (a row of results): a row with cells for assistive
// technology, not a button. The section's first row holds the column headers; the other rows take
// the keyboard focus, so that they can be read one by one, unless their cell takes no interaction (a
// row with nothing to read: no Tab stop).
Item {
    id: root
    property Tk.TableView table
    property Tk.TableViewCell cell
    property int section
    property int row
    property bool last: false
    readonly property bool header: row === 0
    readonly property bool readable: !header && !!cell && cell.userInteractionEnabled
    activeFocusOnTab: readable
    Accessible.role: Accessible.Row
    Accessible.name: cell ? Theme.shownTexts(cell.contentView) : ""
    Accessible.focusable: readable
    Rectangle {
        anchors.fill: parent
        color: root.cell && root.cell.backgroundColor.valid && root.cell.backgroundColor.a > 0
               ? root.cell.backgroundColor : "white"
        border.color: root.activeFocus && Focus.keyboardInUse ? Theme.focusRing : "transparent"
        border.width: root.activeFocus && Focus.keyboardInUse ? 3 : 0
        Rectangle {
            visible: !root.last
            anchors.bottom: parent.bottom
            x: 16
            width: parent.width - x
            height: 1
            color: Theme.separator
        }
    }
    ViewTree {
        view: root.cell ? root.cell.contentView : null
        labelRole: root.header ? Accessible.ColumnHeader : Accessible.Cell
        x: 0; y: 0
        width: root.width
        height: root.height
    }
}
