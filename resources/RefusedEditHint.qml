// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit

// Why the last keystroke in a field was refused, under that field while the screen's hint lasts. It
// appears afresh for each new reason, as a notification that a screen reader announces.
Text {
    id: hint
    // The screen's hint (text, field) and the toolkit field this one stands under.
    property var editHint
    property var field
    readonly property bool shown: !!editHint && !!field && editHint.field === field && editHint.text !== ""
    visible: shown
    text: shown ? editHint.text : ""
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    font.family: Theme.fontFamily
    font.pixelSize: 13
    color: Theme.destructive
    Accessible.role: Accessible.Notification
    Accessible.name: text
}
