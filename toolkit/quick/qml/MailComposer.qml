// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

// The mail composer, shown modally over the whole window: Cancel and Send above the To and
// subject fields, the attachments and the body, which the user can write. Every text is shown as
// plain text.
Rectangle {
    id: screen
    property Tk.MailComposeViewController controller
    objectName: "MailComposeViewController"
    color: Theme.background
    Accessible.role: Accessible.Dialog
    Accessible.name: "New Message"
    // The keyboard starts in the To field; Escape is Cancel.
    property Item firstControl: toRow.fieldItem
    Keys.onEscapePressed: if (controller && controller.cancelButton) {
        controller.cancelButton.touchDown()
        controller.cancelButton.touchUpInside()
    }

    // A caption and a text field on one line.
    component FieldRow: Item {
        id: row
        property string caption
        property Tk.TextField field
        readonly property Item fieldItem: fieldItem
        width: parent ? parent.width : 0
        height: 54
        Text {
            id: captionText
            x: 16
            width: 70
            anchors.verticalCenter: parent.verticalCenter
            text: row.caption
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: Theme.secondaryText
        }
        TkTextField {
            id: fieldItem
            control: row.field
            font.pixelSize: 15
            // Long addresses and subjects show from their start.
            // (once the field has its text, after the event that made it)
            Timer { running: true; interval: 0; onTriggered: if (!fieldItem.activeFocus) fieldItem.cursorPosition = 0 }
            anchors.left: captionText.right
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
        }
        Rectangle { anchors.bottom: parent.bottom; x: 16; width: parent.width - 16; height: 1; color: Theme.separator }
    }
    Rectangle {
        id: bar
        objectName: "mailComposerBar"
        width: parent.width
        height: Theme.navigationBarHeight
        color: Theme.barBackground
        z: 1
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.separator }
        TkButton {
            id: cancel
            control: screen.controller ? screen.controller.cancelButton : null
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 88
            height: 34
            tint: Theme.tint
        }
        Text {
            anchors.centerIn: parent
            width: parent.width - 2 * (cancel.width + 16)
            horizontalAlignment: Text.AlignHCenter
            text: screen.controller ? screen.controller.title : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
            color: Theme.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TkButton {
            control: screen.controller ? screen.controller.sendButton : null
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 88
            height: 34
            tint: Theme.tint
        }
    }

    Flickable {
        id: page
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: form.height + 24
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: T.ScrollBar {}

        Column {
            id: form
            width: page.width

            FieldRow { id: toRow; caption: "To:"; field: screen.controller ? screen.controller.toField : null }
            FieldRow { caption: "Subject:"; field: screen.controller ? screen.controller.subjectField : null }

            Repeater {
                model: screen.controller ? screen.controller.attachmentTitles : []
                Item {
                    id: attachment
                    required property int index
                    required property string modelData
                    objectName: "mailAttachment" + index
                    width: form.width
                    height: 50
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Attachment " + modelData
                    // A sheet of paper with a folded corner.
                    Item {
                        id: paper
                        x: 16
                        width: 24
                        height: 30
                        anchors.verticalCenter: parent.verticalCenter
                        Rectangle { anchors.fill: parent; radius: 2; color: "#f3f6fb"; border.color: "#7d8aa3"; border.width: 1.5 }
                        Rectangle { x: 6; y: 11; width: 12; height: 2; color: "#7d8aa3" }
                        Rectangle { x: 6; y: 16; width: 12; height: 2; color: "#7d8aa3" }
                        Rectangle { x: 6; y: 21; width: 8; height: 2; color: "#7d8aa3" }
                    }
                    Text {
                        objectName: "mailAttachmentTitle" + attachment.index
                        anchors.left: paper.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: attachment.modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        color: Theme.text
                    }
                    Rectangle { anchors.bottom: parent.bottom; x: 16; width: parent.width - 16; height: 1; color: Theme.separator }
                }
            }

            Item { width: 1; height: 14 }
            // The body: plain text over several lines, scrolled within its own area, which takes the
            // rest of the screen below the fields and the attachments.
            T.ScrollView {
                id: bodyScroll
                objectName: "bodyScroll"
                x: 16
                width: form.width - 32
                height: Math.max(160, page.height - y - 44)
                T.TextArea {
                    id: bodyArea
                    readonly property Tk.TextField control: screen.controller ? screen.controller.bodyField : null
                    objectName: "bodyField"
                    enabled: !!control && control.interactive
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    color: Theme.text
                    padding: 8
                    Accessible.name: control ? control.accessibilityLabel : "Message"
                    // Tab leaves the body as it leaves every other field.
                    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    Component.onCompleted: text = control ? control.text : ""
                    Connections {
                        target: bodyArea.control
                        function onTextChanged() { if (bodyArea.text !== bodyArea.control.text) bodyArea.text = bodyArea.control.text }
                    }
                    onActiveFocusChanged: if (activeFocus && control && !control.firstResponder) control.becomeFirstResponder()
                    // Every edit goes to the toolkit as a replacement of the range that changed.
                    onTextChanged: {
                        if (!control || text === control.text)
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
                        if (!control.userReplace(start, endBefore - start, after.substring(start, endAfter)))
                            text = control.text
                    }
                    background: Rectangle {
                        radius: 6
                        color: "white"
                        border.color: bodyArea.activeFocus ? Theme.tint : Theme.separator
                        border.width: bodyArea.activeFocus ? 2 : 1
                    }
                }
            }
            Item { width: 1; height: 10 }
            TkLabel {
                control: screen.controller ? screen.controller.statusLabel : null
                x: 16
                width: form.width - 32
                visible: !!control && control.text !== ""
                color: Theme.secondaryText
            }
        }
    }
}
