// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk

// Loads the QML file that draws a screen and hands it its controller. The file is loaded when the
// screen is first about to appear, once its view (and so every control) exists.
Item {
    id: host
    property Tk.ViewController controller
    readonly property bool appearing: !!controller && controller.visible
    Loader {
        id: loader
        anchors.fill: parent
        onLoaded: announce.restart()
    }
    // The announcement waits until the loaded screen has been laid out.
    Timer { id: announce; interval: 0; onTriggered: host.announceShown() }
    // Tells the navigation stack (or other host) above that the screen is drawn, so that it can
    // place the keyboard focus; without one, the screen's first control takes the focus unless
    // the focus is already on a control that is shown (the tab button that chose the screen).
    // A screen drawn while the window still shows the launch picture is announced once it shows.
    property bool announcePending: false
    onVisibleChanged: if (visible && announcePending) announce.restart()
    function announceShown() {
        var screen = loader.item
        if (!screen)
            return
        announcePending = !host.visible
        if (announcePending)
            return
        if (Focus.handToHost(host, screen))
            return
        if (!Focus.holdsUsableFocus(host.Window.window))
            Focus.focusFirst(screen, null)
    }
    property Tk.ViewController loadedFor: null
    function reload() {
        if (!controller || String(controller.qmlSource) === "") {
            loader.source = ""
            loadedFor = null
        } else if (appearing && loadedFor !== controller) {
            loadedFor = controller
            loader.setSource(controller.qmlSource, { "controller": controller })
        }
    }
    onControllerChanged: reload()
    onAppearingChanged: reload()
    Component.onCompleted: reload()
}
