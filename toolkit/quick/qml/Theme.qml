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
    function controlName(control) { return control ? control.objectName : "" }
}
