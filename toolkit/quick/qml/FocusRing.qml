// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// The keyboard focus ring, drawn just outside its parent: a dark ring with a white ring inside,
// so that it stands out (at least 3:1) on light pages, on the dark welcome screen and next to
// filled buttons alike.
Rectangle {
    property real innerRadius: 10
    anchors.fill: parent
    anchors.margins: -6
    radius: innerRadius + 6
    color: "transparent"
    border.width: 3
    border.color: Theme.focusRing
    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        radius: Math.max(0, parent.radius - 3)
        color: "transparent"
        border.width: 2
        border.color: "white"
    }
}
