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
    // The gap before each column of powers: "0.92" and "above 0.99" never run together.
    readonly property real gap: 8
    // Each column as wide as its widest text (a power and its gap, or the first column's name) when the
    // table fits the width; in a narrower window each column keeps at least its longest word and shares
    // what is left in proportion to what it lacks, its texts wrapping at spaces. No text is cut and none
    // runs into the next column, at any width.
    readonly property var layout: fitColumns(grid, width - 24)
    readonly property var columnWidths: layout.widths
    FontMetrics { id: cellMetrics; font.family: Theme.fontFamily; font.pixelSize: 12 }
    FontMetrics { id: headerMetrics; font.family: Theme.fontFamily; font.pixelSize: 12; font.bold: true }
    // "N = 44" and "(N = 44)" stay whole on a line while the columns can hold them: a column that must
    // wrap breaks between a power and its total. In the narrowest window they break at every space.
    function shownText(text, whole) {
        return whole ? String(text).replace(/ = /g, "\u00a0=\u00a0") : String(text)
    }
    // Each column's width with its texts on one line (natural) and its longest unbreakable piece (least).
    function measure(rows, whole) {
        var natural = [], least = []
        for (var r = 0; r < rows.length; ++r) {
            var metrics = r === 0 ? headerMetrics : cellMetrics
            for (var c = 0; c < rows[r].length; ++c) {
                var pad = c === 0 ? 0 : gap
                var text = shownText(rows[r][c], whole)
                var word = 0
                var words = text.split(" ")
                for (var w = 0; w < words.length; ++w)
                    word = Math.max(word, Math.ceil(metrics.advanceWidth(words[w])) + 1 + pad)
                natural[c] = Math.max(natural[c] || 0, Math.ceil(metrics.advanceWidth(text)) + 1 + pad)
                least[c] = Math.max(least[c] || 0, word)
            }
        }
        return {natural: natural, least: least}
    }
    function total(widths) {
        var sum = 0
        for (var i = 0; i < widths.length; ++i)
            sum += widths[i]
        return sum
    }
    function fitColumns(rows, available) {
        var whole = true
        var m = measure(rows, true)
        if (total(m.least) > available) {
            whole = false
            m = measure(rows, false)
        }
        var sumNatural = total(m.natural), sumLeast = total(m.least)
        if (sumNatural <= available || sumNatural <= sumLeast)
            return {widths: m.natural, whole: whole}
        var share = Math.max(0, available - sumLeast) / (sumNatural - sumLeast)
        var out = []
        for (var j = 0; j < m.natural.length; ++j)
            out[j] = Math.floor(m.least[j] + (m.natural[j] - m.least[j]) * share)
        return {widths: out, whole: whole}
    }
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
                height: Math.max(20, cells.height)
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
                            width: root.columnWidths[index] || 0
                            topPadding: 3
                            bottomPadding: 3
                            horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                            leftPadding: index === 0 ? 0 : root.gap
                            text: root.shownText(modelData, root.layout.whole)
                            textFormat: Text.PlainText
                            // In a narrow window a long text takes a second line rather than being cut.
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.bold: tableRow.index === 0
                            color: Theme.text
                            Accessible.role: tableRow.index === 0 ? Accessible.ColumnHeader : Accessible.Cell
                            Accessible.name: modelData
                            // Its place in the table and its column's header, for assistive technology.
                            Tk.AccessibleExtension { target: cell; kind: "tableCell" }
                        }
                    }
                }
            }
        }
    }
}
