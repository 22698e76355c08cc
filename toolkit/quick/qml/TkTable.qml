// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Sorvex.Toolkit.Types as Tk

// A table bound to a toolkit TableView: sections with header and footer texts, and cells in the
// value-1 style (title left, detail right) or with subviews placed by frame.
Flickable {
    id: root
    property Tk.TableView control
    // A section that shows data (the results): a table for assistive technology, with the column
    // headers in its first row and the data rows as rows of cells. -1 for none.
    property int dataSection: -1
    readonly property bool grouped: !!control && control.style === 1
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    clip: true
    contentWidth: width
    contentHeight: column.height + 16
    boundsBehavior: Flickable.StopAtBounds
    Rectangle { parent: root; anchors.fill: parent; z: -1; color: root.grouped ? Theme.groupedBackground : Theme.background }
    // The cell or button the keyboard moves to comes into view.
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            root.scrollIntoView(item)
            if (item && item.activeFocusOnTab)
                root.focusedCellName = Focus.holds(column, item) ? item.objectName : ""
            else if (root.focusedCellName !== "" && (!item || Focus.holds(item, root)))
                takeFocusBack.restart()   // the keyboard fell back up the tree: its cell has gone
        }
    }
    // The cell of this table that has the keyboard, by name. When the table is reloaded under it (a
    // design opened), the keyboard would be left on nothing: the cell drawn anew under that name
    // takes it back.
    property string focusedCellName: ""
    Timer {
        id: takeFocusBack
        interval: 0
        onTriggered: {
            if (Focus.holdsUsableFocus(root.Window.window))
                return
            const cell = Focus.findByName(column, root.focusedCellName)
            if (cell && cell.activeFocusOnTab)
                cell.forceActiveFocus(Focus.reason())
        }
    }
    function scrollIntoView(item: Item) {
        if (!item || !Focus.holds(column, item))
            return
        var y = item.mapToItem(column, 0, 0).y
        if (y < root.contentY)
            root.contentY = Math.max(0, y - 8)
        else if (y + item.height > root.contentY + root.height)
            root.contentY = Math.max(0, Math.min(root.contentHeight - root.height, y + item.height - root.height + 8))
    }
    Column {
        id: column
        width: root.width
        topPadding: root.grouped ? 8 : 0
        Repeater {
            model: root.control ? root.control.sections : []
            Column {
                id: sectionColumn
                required property var modelData
                required property int index
                readonly property int section: index
                width: column.width
                Text {
                    objectName: root.objectName + "Header" + sectionColumn.section
                    visible: sectionColumn.modelData.header !== null && sectionColumn.modelData.header !== undefined
                             && sectionColumn.modelData.header !== ""
                    text: visible ? sectionColumn.modelData.header : ""
                    textFormat: Text.PlainText
                    x: 20
                    width: parent.width - 40
                    height: visible ? 40 : 0
                    verticalAlignment: Text.AlignBottom
                    bottomPadding: 6
                    font.family: Theme.fontFamily
                    font.pixelSize: root.grouped ? 17 : 15
                    font.bold: true
                    color: root.grouped ? "#4c566a" : Theme.secondaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Rectangle {
                    id: sectionBox
                    x: root.grouped ? 10 : 0
                    width: parent.width - 2 * x
                    height: cells.height
                    radius: root.grouped ? 10 : 0
                    color: "white"
                    border.color: root.grouped ? Theme.separator : "transparent"
                    clip: true
                    Accessible.role: sectionColumn.section === root.dataSection ? Accessible.Table : Accessible.NoRole
                    Accessible.name: sectionColumn.modelData.header ? sectionColumn.modelData.header
                                     : root.control ? root.control.accessibilityLabel : ""
                    Accessible.ignored: sectionColumn.section !== root.dataSection
                    Tk.AccessibleExtension { target: sectionBox; kind: sectionColumn.section === root.dataSection ? "table" : "" }
                    Column {
                        id: cells
                        width: parent.width
                        Repeater {
                            model: sectionColumn.modelData.cells
                            // A cell, or a row of data in the section that shows data. Loaded by
                            // name with its properties set: a Loader of Qt 6.4 cannot instantiate a
                            // component that reads the delegate's properties.
                            Loader {
                                required property int index
                                required property Tk.TableViewCell modelData
                                width: cells.width
                                height: sectionColumn.modelData.heights[index]
                                Component.onCompleted: setSource(sectionColumn.section === root.dataSection ? "TkTableRow.qml" : "TkTableCell.qml", {
                                    "table": root.control,
                                    "cell": modelData,
                                    "section": sectionColumn.section,
                                    "row": index,
                                    "objectName": root.objectName + "Cell" + sectionColumn.section + "_" + index,
                                    "last": index === sectionColumn.modelData.cells.length - 1
                                })
                            }
                        }
                    }
                }
                Text {
                    visible: sectionColumn.modelData.footer !== null && sectionColumn.modelData.footer !== undefined
                             && sectionColumn.modelData.footer !== ""
                    text: visible ? sectionColumn.modelData.footer : ""
                    textFormat: Text.PlainText
                    x: 20
                    width: parent.width - 40
                    wrapMode: Text.WordWrap
                    topPadding: 6
                    bottomPadding: 10
                    height: visible ? implicitHeight : 8
                    horizontalAlignment: root.grouped ? Text.AlignHCenter : Text.AlignLeft
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
