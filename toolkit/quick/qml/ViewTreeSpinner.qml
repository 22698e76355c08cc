// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as T
import Sorvex.Toolkit.Types as Tk

// The turning wheel of a ViewTree: a progress bar without a value for assistive technology (the
// control's own role cannot be changed, so a plain item carries it). Placed by the indicator's
// centre, in the coordinates of the view that holds it.
Item {
    id: spinner
    property Tk.ActivityIndicatorView control
    objectName: "activityIndicator"
    readonly property bool running: control.animating
    // What draws the turning wheel, for those who check that it has faded in.
    readonly property alias contentItem: busy.contentItem
    width: control.style === 0 ? 37 : 20
    height: width
    x: control.center.x - width / 2 - parent.x
    y: control.center.y - height / 2 - parent.y
    visible: control.animating
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Busy"
    Tk.AccessibleExtension { target: spinner; kind: "busy" }
    T.BusyIndicator {
        id: busy
        anchors.fill: parent
        running: spinner.control.animating
        palette.dark: spinner.control.style === 2 ? "#666666" : "white"
        Accessible.ignored: true
    }
}
