// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import Sorvex.Toolkit
import Sorvex.Toolkit.Types as Tk
import Sorvex.Results

// A small table of powers under the curve: by default the power of every pairwise comparison at every row
// of the results table (a row per pair of groups, a column per row of the results); given a caption and a
// grid (the header, then the rows), any such table, such as the planned contrasts'. Assistive technology
// reads it as a table with column headers; it is one stop of the keyboard.
Item {
    id: root
    property ResultAnswers answers
    // The table's name for its items ("pairsRow0", "pairsCell1_2").
    property string prefix: "pairs"
    property bool shown: !!answers && answers.pairsShown
    property string caption: answers ? answers.pairsCaption : ""
    property var grid: answers ? answers.pairsGrid : []
    readonly property var header: grid.length > 0 ? grid[0] : []
    property real firstWidth: 64
    // A column is 90 px, or wider where its longest text needs it ("0.906 (N = 112)" of a contrast solving
    // for sample size), as far as the table's width allows: beyond that a text is cut short.
    readonly property real cellWidth: header.length > 1
                                      ? Math.max(52, Math.min(Math.max(90, widestCell + 8 + 4),
                                                              (width - 24 - firstWidth) / (header.length - 1))) : 60
    readonly property real widestCell: {
        let widest = 0
        for (let r = 0; r < grid.length; ++r)
            for (let c = 1; c < grid[r].length; ++c)
                widest = Math.max(widest, (r === 0 ? boldMetrics : metrics).advanceWidth(grid[r][c]))
        return widest
    }
    FontMetrics { id: metrics; font.family: Theme.fontFamily; font.pixelSize: 12 }
    FontMetrics { id: boldMetrics; font.family: Theme.fontFamily; font.pixelSize: 12; font.bold: true }
    objectName: prefix + "Table"
    visible: shown
    height: visible ? column.height : 0
    activeFocusOnTab: visible
    Accessible.role: Accessible.Table
    Accessible.name: caption
    Accessible.focusable: true
    Tk.AccessibleExtension { target: root; kind: "table" }
    onActiveFocusChanged: if (activeFocus) bringIntoView(root)
    // The keyboard's focus brings the item into view in the page that scrolls it.
    function bringIntoView(item) {
        for (var p = item.parent; p; p = p.parent) {
            if (p.contentY === undefined || p.flickableDirection === undefined)
                continue
            var y = item.mapToItem(p.contentItem, 0, 0).y
            if (y < p.contentY)
                p.contentY = Math.max(0, y - 8)
            else if (y + item.height > p.contentY + p.height)
                p.contentY = Math.min(Math.max(0, p.contentHeight - p.height), y + item.height - p.height + 8)
            return
        }
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        color: "transparent"
        radius: 4
        border.color: root.activeFocus && Focus.keyboardInUse ? Theme.focusRing : "transparent"
        border.width: 3
    }
    Column {
        id: column
        x: 12
        topPadding: 6
        Text {
            objectName: root.prefix + "Caption"
            width: root.width - 24
            text: root.caption
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.bold: true
            color: Theme.text
            // The table's own name says it.
            Accessible.ignored: true
        }
        Repeater {
            model: root.grid
            Item {
                id: tableRow
                required property var modelData
                required property int index
                objectName: root.prefix + "Row" + index
                width: cells.width
                // As tall as its tallest cell: a text too long for its column goes on to a second line.
                height: {
                    var tallest = 20
                    for (var i = 0; i < cells.children.length; ++i)
                        tallest = Math.max(tallest, cells.children[i].implicitHeight + 4)
                    return tallest
                }
                Accessible.role: Accessible.Row
                Accessible.name: modelData.join(" ")
                Rectangle {
                    visible: tableRow.index === 0
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.separator
                }
                Row {
                    id: cells
                    Repeater {
                        model: tableRow.modelData
                        Text {
                            id: cell
                            required property string modelData
                            required property int index
                            objectName: root.prefix + "Cell" + tableRow.index + "_" + index
                            width: index === 0 ? root.firstWidth : root.cellWidth
                            height: tableRow.height
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                            // A gap before each power: "0.92" and "above 0.99" never run together.
                            // A text too long for its column wraps within it (between words where it
                            // can), so that it is read in full and never drawn over the next.
                            leftPadding: index === 0 ? 0 : 8
                            text: modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.bold: tableRow.index === 0
                            color: Theme.text
                            Accessible.role: tableRow.index === 0 ? Accessible.ColumnHeader : Accessible.Cell
                            Accessible.name: text
                            // Its place in the table and its column's header, for assistive technology.
                            Tk.AccessibleExtension { target: cell; kind: "tableCell" }
                        }
                    }
                }
            }
        }
    }
}
