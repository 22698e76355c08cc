// SPDX-License-Identifier: GPL-3.0-or-later
pragma Singleton
import QtQuick
import Sorvex.Toolkit.Types as Tk

// Colours and sizes shared by every screen.
QtObject {
    readonly property color tint: "#0a60d6"
    readonly property color destructive: "#d93025"
    readonly property color background: "#ffffff"
    readonly property color groupedBackground: "#eef0f4"
    readonly property color separator: "#c8c7cc"
    readonly property color barBackground: "#f6f6f8"
    readonly property color secondaryText: "#6b6b70"
    readonly property color text: "#111111"
    readonly property color lightGray: "#d3d3d3"
    readonly property int navigationBarHeight: Tk.Screen.navigationBarHeight
    readonly property int tabBarHeight: Tk.Screen.tabBarHeight
    readonly property string fontFamily: "DejaVu Sans"
    function image(name) { return name ? "qrc:/Sorvex/images/" + name : "" }
    readonly property color focusRing: "#083b84"
    function controlName(control) { return control ? control.objectName : "" }
    // The texts a view's shown subviews show, joined: the name of a cell drawn from its views.
    function shownTexts(view) {
        var parts = []
        var subviews = view ? view.subviews : []
        for (var i = 0; i < subviews.length; ++i) {
            var sub = subviews[i]
            if (sub.hidden)
                continue
            var text = sub.kind === "label" ? sub.text : sub.kind === "button" ? sub.title : shownTexts(sub)
            if (text)
                parts.push(text)
        }
        return parts.join(", ")
    }
}
