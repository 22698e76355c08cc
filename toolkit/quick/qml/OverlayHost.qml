import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as T

// What the window shows over its root: alerts, action sheets and modal screens, oldest first.
// The topmost one takes the keyboard while it is shown, as it takes the touches; the control that
// had the keyboard before gets it back when the last one goes.
Item {
    id: root
    property var overlays: []
    readonly property bool shown: overlays.length > 0
    // A modal screen covers the whole window: what lies under it is not shown at all (alerts and
    // sheets leave the page visible under their shade).
    readonly property bool coversWindow: {
        for (var i = 0; i < overlays.length; ++i)
            if (overlays[i].kind !== "alert" && overlays[i].kind !== "actionSheet")
                return true
        return false
    }

    // The last control outside the overlays that had the keyboard.
    property Item focusBefore: null
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            var item = root.Window.activeFocusItem
            if (item && item.activeFocusOnTab && !root.holds(item))
                root.focusBefore = item
        }
    }
    function holds(item) {
        for (var p = item; p; p = p.parent)
            if (p === root)
                return true
        return false
    }
    onShownChanged: if (!shown) Qt.callLater(function() {
        var before = root.focusBefore
        if (root.shown || !before)
            return
        if (before.visible && before.enabled) {
            before.forceActiveFocus(Focus.reason())
            return
        }
        // It has gone meanwhile (Reset hid it): the next control shown takes the focus.
        var next = before.nextItemInFocusChain(true)
        if (next && next !== before && Focus.isShowing(next) && next.enabled && !root.holds(next))
            next.forceActiveFocus(Focus.reason())
    })

    Repeater {
        model: root.overlays
        Loader {
            required property QtObject modelData
            required property int index
            readonly property QtObject overlay: modelData
            readonly property bool topmost: index === root.overlays.length - 1
            anchors.fill: parent
            enabled: topmost
            sourceComponent: overlay.kind === "alert" ? alertComponent
                           : overlay.kind === "actionSheet" ? sheetComponent : modalComponent
            onLoaded: if (topmost) forceActiveFocus(Focus.reason())
            onTopmostChanged: if (topmost && status === Loader.Ready) forceActiveFocus(Focus.reason())
            // Escape answers an alert or a sheet as its cancel button does.
            Keys.onEscapePressed: function(event) {
                if (overlay.kind !== "alert" && overlay.kind !== "actionSheet") {
                    event.accepted = false
                    return
                }
                if (overlay.cancelButtonIndex >= 0)
                    overlay.userTap(overlay.cancelButtonIndex)
            }
            Component {
                id: alertComponent
                Item {
                    objectName: "alertOverlay"
                    Rectangle { anchors.fill: parent; color: "#66000000" }
                    MouseArea { anchors.fill: parent }   // modal: nothing below takes touches
                    Rectangle {
                        id: box
                        objectName: "alert"
                        width: overlay.size.width
                        height: Math.max(overlay.size.height, texts.height + buttons.height + 36)
                        anchors.centerIn: parent
                        radius: 14
                        color: "#2f3a4f"
                        border.color: "#8fa1c4"
                        border.width: 2
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: overlay.title
                        Accessible.description: overlay.message
                        // An alert without buttons (the calculation's progress) holds the focus
                        // itself, so that it is announced and nothing under it keeps the keyboard.
                        focus: overlay.buttonTitles.length === 0
                        Column {
                            id: texts
                            y: 16
                            width: parent.width
                            spacing: 8
                            Text {
                                objectName: "alertTitle"
                                width: parent.width - 24
                                x: 12
                                text: overlay.title
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                horizontalAlignment: Text.AlignHCenter
                                font.family: Theme.fontFamily
                                font.pixelSize: 18
                                font.bold: true
                                color: "white"
                            }
                            Text {
                                objectName: "alertMessage"
                                visible: overlay.message !== ""
                                width: parent.width - 24
                                x: 12
                                text: overlay.message
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                horizontalAlignment: Text.AlignHCenter
                                font.family: Theme.fontFamily
                                font.pixelSize: 16
                                color: "white"
                            }
                        }
                        ViewTree { view: overlay; x: 0; y: 0; width: box.width; height: box.height }
                        Row {
                            id: buttons
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 12
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 10
                            Repeater {
                                model: overlay.buttonTitles
                                T.Button {
                                    required property int index
                                    required property string modelData
                                    objectName: "alertButton" + index
                                    text: modelData
                                    width: (box.width - 24 - 10 * (overlay.buttonTitles.length - 1)) / overlay.buttonTitles.length
                                    height: 42
                                    focus: index === (overlay.cancelButtonIndex >= 0 ? overlay.cancelButtonIndex : 0)
                                    focusPolicy: Qt.StrongFocus
                                    onClicked: overlay.userTap(index)
                                    Keys.onReturnPressed: overlay.userTap(index)
                                    Keys.onEnterPressed: overlay.userTap(index)
                                    Accessible.name: modelData
                                    Accessible.onPressAction: overlay.userTap(index)
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 17
                                    font.bold: index !== overlay.cancelButtonIndex
                                    contentItem: Text {
                                        text: parent.text; font: parent.font; color: "white"
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                                    }
                                    background: Rectangle {
                                        radius: 8
                                        color: parent.down ? "#5a6b8c" : "#46557a"
                                        border.color: parent.activeFocus ? "white" : "#8fa1c4"
                                        border.width: parent.activeFocus ? 2 : 1
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Component {
                id: sheetComponent
                Item {
                    objectName: "actionSheetOverlay"
                    Rectangle { anchors.fill: parent; color: "#66000000" }
                    MouseArea { anchors.fill: parent }
                    Rectangle {
                        objectName: "actionSheet"
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: sheetColumn.height + 24
                        color: "#e9ebf0"
                        Accessible.role: Accessible.Dialog
                        Accessible.name: overlay.title
                        Column {
                            id: sheetColumn
                            y: 12
                            x: 16
                            width: parent.width - 32
                            spacing: 10
                            Text {
                                objectName: "actionSheetTitle"
                                width: parent.width
                                text: overlay.title
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                color: Theme.secondaryText
                            }
                            Repeater {
                                model: overlay.buttonTitles
                                T.Button {
                                    required property int index
                                    required property string modelData
                                    readonly property bool destructive: index === overlay.destructiveButtonIndex
                                    readonly property bool cancel: index === overlay.cancelButtonIndex
                                    objectName: "actionSheetButton" + index
                                    width: parent.width
                                    height: 50
                                    text: modelData
                                    focus: index === (overlay.destructiveButtonIndex === 0 && overlay.buttonTitles.length > 1 ? 1 : 0)
                                    focusPolicy: Qt.StrongFocus
                                    onClicked: overlay.userTap(index)
                                    Keys.onReturnPressed: overlay.userTap(index)
                                    Keys.onEnterPressed: overlay.userTap(index)
                                    Accessible.name: modelData
                                    Accessible.onPressAction: overlay.userTap(index)
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 19
                                    font.bold: cancel
                                    contentItem: Text {
                                        text: parent.text; font: parent.font
                                        textFormat: Text.PlainText
                                        color: parent.destructive ? "white" : parent.cancel ? "white" : Theme.text
                                        horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                                    }
                                    background: Rectangle {
                                        radius: 10
                                        color: parent.destructive ? Theme.destructive : parent.cancel ? "#4a4f5c" : "white"
                                        border.color: "#b8bcc6"
                                        border.width: 1
                                        FocusRing { visible: parent.parent.activeFocus; innerRadius: 10 }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Component {
                id: modalComponent
                Rectangle {
                    objectName: "modalOverlay"
                    color: Theme.background
                    MouseArea { anchors.fill: parent }
                    ControllerHost { anchors.fill: parent; controller: overlay }
                }
            }
        }
    }
}
