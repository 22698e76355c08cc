// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk

// A modal screen over the window: it covers the whole window.
Rectangle {
    id: modal
    property Tk.ViewController overlay
    objectName: "modalOverlay"
    color: Theme.background
    MouseArea { anchors.fill: parent }
    ControllerHost { anchors.fill: parent; controller: modal.overlay }
}
