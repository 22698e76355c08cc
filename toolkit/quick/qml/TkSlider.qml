// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

// A slider bound to a toolkit Slider. Every change of the handle's value, whether dragged, clicked,
// moved by keys or set through the accessibility interface, goes to the toolkit as a user move;
// the handle then shows the value the toolkit kept (on its step, within its range).
T.Slider {
    id: root
    property Tk.Slider control
    readonly property real keyStep: control && control.stepSize > 0 ? control.stepSize : 1
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    enabled: !!control && control.interactive
    from: control ? control.minimumValue : 0
    to: control ? control.maximumValue : 1
    stepSize: control ? control.stepSize : 0
    snapMode: stepSize > 0 ? T.Slider.SnapAlways : T.Slider.NoSnap
    // The accessibility bridge reads the range under these names (the control calls them from/to).
    readonly property real minimumValue: from
    readonly property real maximumValue: to
    live: true
    // Set while the handle takes the toolkit's value, which is no move of the user's.
    property bool following: true
    function follow() {
        following = true
        value = control ? control.value : 0
        following = false
    }
    Component.onCompleted: follow()
    Connections {
        target: root.control
        function onValueChanged() { if (root.value !== root.control.value) root.follow() }
    }
    onValueChanged: {
        if (following || !control || value === control.value)
            return
        control.userMove(value)
        follow()
    }
    // The same ring as every other control while the keyboard is on the slider.
    FocusRing {
        objectName: "focusRing"
        visible: root.visualFocus
        innerRadius: 6
        anchors.margins: -4
    }
    Accessible.name: control && control.accessibilityLabel ? control.accessibilityLabel : objectName
    // Alt+Left is Back, not a step to the left.
    Keys.onLeftPressed: function(event) {
        if (event.modifiers & Qt.AltModifier)
            Focus.goBack(root)
        else if (control)
            control.userMove(control.value - keyStep)
    }
    Keys.onRightPressed: if (control) control.userMove(control.value + keyStep)
    Keys.onDownPressed: if (control) control.userMove(control.value - keyStep)
    Keys.onUpPressed: if (control) control.userMove(control.value + keyStep)
    Accessible.onIncreaseAction: if (control) control.userMove(control.value + keyStep)
    Accessible.onDecreaseAction: if (control) control.userMove(control.value - keyStep)
}
