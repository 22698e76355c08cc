// SPDX-License-Identifier: GPL-3.0-or-later
pragma Singleton
import QtQuick

// Where the keyboard focus goes when screens change: always to a control that is shown, so that
// a keyboard or screen reader user never loses their place.
QtObject {
    // True while the user works with the keyboard (the last control took the focus from a key,
    // not a click): the focus placed on a new screen is then drawn with its ring.
    property bool keyboardInUse: true
    // The reason to give when the application moves the focus itself: drawn as a key's would be
    // while the keyboard is in use.
    function reason() { return keyboardInUse ? Qt.TabFocusReason : Qt.OtherFocusReason }
    // True when item is ancestor or lies inside it.
    function holds(ancestor, item) {
        for (var p = item; p; p = p.parent)
            if (p === ancestor)
                return true
        return false
    }
    // A control that is drawn: visible with all its parents (its size may still be on its way
    // while a screen is being laid out).
    function isShowing(item) {
        return !!item && item.visible
    }
    // True when the window's focus is on a control the keyboard can use.
    function holdsUsableFocus(window) {
        var item = window ? window.activeFocusItem : null
        return !!item && item.activeFocusOnTab && isShowing(item) && item.enabled
    }
    // The shown item called name inside root, or null.
    function findByName(root, name) {
        if (!root || !name)
            return null
        if (root.objectName === name && isShowing(root))
            return root
        var kids = root.children
        for (var i = 0; i < kids.length; ++i) {
            var found = findByName(kids[i], name)
            if (found)
                return found
        }
        return null
    }
    // The first control of a screen in Tab order (or the one the screen names as its first).
    function firstControl(screen) {
        if (!screen)
            return null
        if (screen.firstControl && isShowing(screen.firstControl))
            return screen.firstControl
        var next = screen.nextItemInFocusChain(true)
        return next && next !== screen && holds(screen, next) && isShowing(next) ? next : null
    }
    // Gives the focus to target, or else to the screen's first control. False when the screen has
    // no control to take it.
    function focusFirst(screen, target) {
        var item = target ? target : firstControl(screen)
        if (!item)
            return false
        item.forceActiveFocus(reason())
        return true
    }
    // Asks the nearest navigation stack above item to go back (Alt+Left on controls that use the
    // arrow keys themselves). False when there is none to go back in.
    function goBack(item) {
        for (var p = item ? item.parent : null; p; p = p.parent)
            if (typeof p.goBack === "function")
                return p.goBack()
        return false
    }
    // Moves the focus on from item, which has been hidden or dimmed, to the next control in Tab
    // order that is shown, leaving out those inside outside (when given).
    function focusNextShown(item, outside) {
        var next = item.nextItemInFocusChain(true)
        if (next && next !== item && isShowing(next) && next.enabled && !(outside && holds(outside, next)))
            next.forceActiveFocus(reason())
    }
    // Hands a screen that has just been drawn to the nearest host above item that places the focus
    // on new screens (a navigation stack's screenShown). False when there is none.
    function handToHost(item, screen) {
        for (var p = item ? item.parent : null; p; p = p.parent)
            if (typeof p.screenShown === "function") {
                p.screenShown(screen)
                return true
            }
        return false
    }
    // Scrolls every page that holds item (a Flickable above it) so that item lies in its visible area,
    // with a small margin: the focused control is always one the user can see.
    function bringIntoView(item) {
        for (var p = item ? item.parent : null; p; p = p.parent) {
            if (p.contentY === undefined || p.flickableDirection === undefined || p.contentItem === undefined)
                continue
            var y = item.mapToItem(p.contentItem, 0, 0).y
            var bottom = Math.max(0, p.contentHeight - p.height)
            // An item taller than the page shows its top.
            if (y < p.contentY || item.height > p.height - 16)
                p.contentY = Math.min(bottom, Math.max(0, y - 8))
            else if (y + item.height > p.contentY + p.height)
                p.contentY = Math.min(bottom, y + item.height - p.height + 8)
        }
    }
    // A text field of the toolkit (a TkTextField).
    function isTextField(item) {
        return !!item && !!item.control && item.control.kind === "textField" && item.cursorPosition !== undefined
    }
}
