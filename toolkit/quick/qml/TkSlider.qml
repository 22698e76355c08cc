import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

T.Slider {
    id: root
    property Tk.Slider control
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    enabled: !!control && control.interactive
    from: control ? control.minimumValue : 0
    to: control ? control.maximumValue : 1
    value: control ? control.value : 0
    stepSize: 0
    live: true
    onMoved: if (control) control.userMove(value)
    Accessible.name: control && control.accessibilityLabel ? control.accessibilityLabel : objectName
    Keys.onLeftPressed: if (control) control.userMove(control.value - 1)
    Keys.onRightPressed: if (control) control.userMove(control.value + 1)
    Keys.onDownPressed: if (control) control.userMove(control.value - 1)
    Keys.onUpPressed: if (control) control.userMove(control.value + 1)
    Accessible.onIncreaseAction: if (control) control.userMove(control.value + 1)
    Accessible.onDecreaseAction: if (control) control.userMove(control.value - 1)
}
