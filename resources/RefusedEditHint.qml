// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit

// Why the last keystroke in a field was refused, under that field while the screen's hint lasts. It
// appears afresh for each new reason, as a notification that a screen reader announces. Where no edit
// was refused, the field's reading hint (what "1,000" is read as) shows in its place.
Text {
    id: hint
    // The screen's hint (text, field), its reading hints (texts by field name), and the toolkit field
    // this one stands under.
    property var editHint
    property var readingHints
    property var field
    readonly property bool refusalShown: !!editHint && !!field && editHint.field === field && editHint.text !== ""
    readonly property string reading: !!readingHints && !!field ? (readingHints.texts[field.objectName] || "") : ""
    readonly property bool shown: refusalShown || reading !== ""
    visible: shown
    text: refusalShown ? editHint.text : reading
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    font.family: Theme.fontFamily
    font.pixelSize: 13
    color: refusalShown ? Theme.destructive : Theme.tint
    Accessible.role: Accessible.Notification
    Accessible.name: text
}
