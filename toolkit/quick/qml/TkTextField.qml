// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T
import Sorvex.Toolkit.Types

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
    // Assistive technology sets the text through the editable-text interface: the change goes to
    // the toolkit as typing does, under the same length and character rules.
    AccessibleExtension { target: root; kind: "editableText" }
    function accessibleReplace(start, length, replacement) {
        if (!control)
            return false
        var accepted = control.userReplace(start, length, replacement)
        text = control.text
        cursorPosition = Math.min(start + (accepted ? replacement.length : 0), text.length)
        return accepted
    }
    Connections {
        target: root.control
        function onTextChanged() { if (root.text !== root.control.text) root.text = root.control.text }
        function onFirstResponderChanged() {
            if (root.control.firstResponder) root.forceActiveFocus(); else if (root.activeFocus) root.focus = false
        }
    }
    onActiveFocusChanged: if (activeFocus && control && !control.firstResponder) control.becomeFirstResponder()
    // Where the focus goes after the last field, when not the control before the fields.
    property Item returnTarget: null
    // Return moves to the next text field; in the last one it puts the keypad away and the focus
    // goes back to the control before the fields (the screen's Done button), or to returnTarget.
    function returnPressed() {
        var next = nextItemInFocusChain(true)
        if (Focus.isTextField(next) && next !== root) {
            next.forceActiveFocus(Focus.reason())
            return
        }
        var before = root
        do {
            before = before.nextItemInFocusChain(false)
        } while (before && before !== root && Focus.isTextField(before))
        if (control)
            control.resignFirstResponder()
        if (returnTarget)
            returnTarget.forceActiveFocus(Focus.reason())
        else if (before && before !== root)
            before.forceActiveFocus(Focus.reason())
    }
    Keys.onReturnPressed: returnPressed()
    Keys.onEnterPressed: returnPressed()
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
