import QtQuick
import QtQuick.Controls.Basic as T

T.Slider {
    id: root
    property QtObject control
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    enabled: !!control && control.interactive
    from: control ? control.minimumValue : 0
    to: control ? control.maximumValue : 1
    value: control ? control.value : 0
    // Whole steps, as assistive technology reports them (minimum, maximum, step and value).
    stepSize: 1
    // The names assistive technology reads the range from.
    readonly property real minimumValue: from
    readonly property real maximumValue: to
    live: true
    onMoved: if (control) control.userMove(value)
    // A value set from outside (assistive technology sets the value property itself) is a move
    // by the user too; the slider then follows the toolkit's value again.
    onValueChanged: {
        if (control && !pressed && value !== control.value) {
            control.userMove(value)
            value = Qt.binding(function() { return root.control ? root.control.value : 0 })
        }
    }
    Accessible.name: control && control.accessibilityLabel ? control.accessibilityLabel : objectName
    // Alt+Left is Back, not a step to the left.
    Keys.onLeftPressed: function(event) {
        if (event.modifiers & Qt.AltModifier)
            Focus.goBack(root)
        else if (control)
            control.userMove(control.value - 1)
    }
    Keys.onRightPressed: if (control) control.userMove(control.value + 1)
    Keys.onDownPressed: if (control) control.userMove(control.value - 1)
    Keys.onUpPressed: if (control) control.userMove(control.value + 1)
    Accessible.onIncreaseAction: if (control) control.userMove(control.value + 1)
    Accessible.onDecreaseAction: if (control) control.userMove(control.value - 1)
}
