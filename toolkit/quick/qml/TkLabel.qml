// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types
import Sorvex.Toolkit.Types as Tk

// A label bound to a toolkit Label; its text is always plain text.
Text {
    id: label
    property Tk.Label control
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    text: control ? control.text : ""
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: control ? control.fontSize : 17
    font.bold: control ? control.bold : false
    color: Theme.text
    wrapMode: control && control.numberOfLines !== 1 ? Text.WordWrap : Text.NoWrap
    elide: control && control.numberOfLines === 1 ? Text.ElideRight : Text.ElideNone
    horizontalAlignment: !control ? Text.AlignLeft : control.textAlignment === 1 ? Text.AlignHCenter
                         : control.textAlignment === 2 ? Text.AlignRight : Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    // An empty label says nothing: left out for assistive technology.
    Accessible.ignored: text === ""
    // A cell or column header of a table reports its place in the table.
    AccessibleExtension {
        target: label
        kind: label.Accessible.role === Accessible.Cell || label.Accessible.role === Accessible.ColumnHeader
              ? "tableCell" : ""
    }
}
