import QtQuick
import QtQuick.Controls.Basic as T
import Sorvex.Toolkit.Types as Tk

// A toolkit activity indicator: a busy spinner centred on the indicator's centre.
T.BusyIndicator {
    property Tk.ActivityIndicatorView control
    objectName: "activityIndicator"
    running: control ? control.animating : false
    width: control && control.style === 0 ? 37 : 20
    height: width
    x: (control ? control.center.x : 0) - width / 2 - (parent ? parent.x : 0)
    y: (control ? control.center.y : 0) - height / 2 - (parent ? parent.y : 0)
    palette.dark: control && control.style === 2 ? "#666666" : "white"
    Accessible.name: "Busy"
}
