import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

// A text field bound to a toolkit TextField. Every edit goes to the toolkit as a replacement of a
// range, which the field's delegate may refuse; the shown text always follows the toolkit's.
T.TextField {
    id: root
    property Tk.TextField control
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    enabled: !!control && control.interactive
    font.family: Theme.fontFamily
    font.pixelSize: 17
    placeholderText: control ? control.placeholder : ""
    inputMethodHints: !control ? Qt.ImhNone : control.keyboardType === 1 ? Qt.ImhDigitsOnly
                      : control.keyboardType === 2 ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
    implicitHeight: 40
    Accessible.name: control && control.accessibilityLabel ? control.accessibilityLabel : placeholderText
    Component.onCompleted: text = control ? control.text : ""
    Connections {
        target: root.control
        function onTextChanged() { if (root.text !== root.control.text) root.text = root.control.text }
        function onFirstResponderChanged() {
            if (root.control.firstResponder) root.forceActiveFocus(); else if (root.activeFocus) root.focus = false
        }
    }
    onActiveFocusChanged: if (activeFocus && control && !control.firstResponder) control.becomeFirstResponder()
    onTextEdited: {
        if (!control)
            return
        var before = control.text
        var after = text
        var start = 0
        while (start < before.length && start < after.length && before[start] === after[start])
            ++start
        var endBefore = before.length, endAfter = after.length
        while (endBefore > start && endAfter > start && before[endBefore - 1] === after[endAfter - 1]) {
            --endBefore; --endAfter
        }
        var cursor = cursorPosition
        if (!control.userReplace(start, endBefore - start, after.substring(start, endAfter))) {
            text = control.text
            cursorPosition = Math.min(start + (endBefore - start), text.length)
        } else {
            cursorPosition = Math.min(cursor, text.length)
        }
    }
    background: Rectangle {
        radius: 6
        color: "white"
        border.color: root.activeFocus ? Theme.tint : Theme.separator
        border.width: root.activeFocus ? 2 : 1
    }
}
