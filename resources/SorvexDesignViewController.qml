// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Dialogs
import QtQuick.Window
import Sorvex.App
import Sorvex.Toolkit

// The design overview: the six steps, the progress of the design, and the calculate and reset
// buttons.
Rectangle {
    id: screen
    property SorvexDesignViewController controller
    objectName: "SorvexDesignViewController"
    color: Theme.groupedBackground

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.y + column.height + 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 0
            y: 14
            width: parent.width
            spacing: 10

            Text {
                x: 20
                width: parent.width - 40
                text: "Open each step to set up your study, in any order. Calculate appears when the design is complete."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            TkTable {
                id: table
                control: screen.controller.designTable
                width: parent.width
                height: contentHeight
                interactive: false
                Accessible.role: Accessible.List
                Accessible.name: control ? control.accessibilityLabel : ""
            }

            // The progress of the whole design.
            Rectangle {
                x: 10
                width: parent.width - 20
                height: progressColumn.height + 28
                radius: 10
                color: "white"
                border.color: Theme.separator
                Column {
                    id: progressColumn
                    x: 16
                    y: 14
                    width: parent.width - 32
                    spacing: 10
                    TkProgress {
                        id: bar
                        control: screen.controller.progressView
                        width: parent.width
                        height: 12
                        background: Rectangle {
                            implicitHeight: 12
                            radius: 6
                            color: "#dfe3ea"
                        }
                        contentItem: Item {
                            implicitHeight: 12
                            Rectangle {
                                width: bar.visualPosition * parent.width
                                height: parent.height
                                radius: 6
                                color: bar.value >= 1 ? "#2e9d4f" : Theme.tint
                            }
                        }
                    }
                    TkLabel {
                        control: screen.controller.progressIndicator
                        width: parent.width
                        height: 26
                    }
                }
            }

            // The calculate button with the second reset button (complete), or the first reset
            // button alone (incomplete).
            Item {
                x: 16
                width: parent.width - 32
                height: 52
                Row {
                    anchors.fill: parent
                    spacing: 12
                    TkButton {
                        control: screen.controller.calculateButton
                        width: (parent.width - parent.spacing) * 0.62
                        height: parent.height
                    }
                    TkButton {
                        control: screen.controller.resetBesideCalculateButton
                        width: (parent.width - parent.spacing) * 0.38
                        height: parent.height
                        tint: Theme.destructive
                    }
                }
                TkButton {
                    control: screen.controller.resetButton
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width * 0.6
                    height: parent.height
                    tint: Theme.destructive
                }
            }

            // A saved design opened again (also Ctrl+O).
            TkButton {
                control: screen.controller.openDesignButton
                anchors.horizontalCenter: parent.horizontalCenter
                width: (parent.width - 32) * 0.6
                height: 44
            }
        }
    }

    // "Open Design…" for a study design document anywhere: the dialog opens where the controller asks (the
    // folder Save Files writes in) and hands the chosen file back, to be opened or refused with the reason.
    FileDialog {
        id: designFileDialog
        objectName: "designFileDialog"
        title: "Open Design"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Study design documents (*.json)", "All files (*)"]
        onAccepted: {
            if (screen.controller)
                screen.controller.designFileChosen(designFileDialog.selectedFile);
            giveFocusBack.restart();
        }
        onRejected: giveFocusBack.restart()
    }
    Connections {
        target: screen.controller
        function onDesignFileWanted(folder: url) {
            designFileDialog.currentFolder = folder;
            designFileDialog.open();
        }
    }
    // The dialog keeps the keyboard while it is open; closed, it gives it back to the control of this
    // screen that had it before (found by name: an opened design draws the rows anew), or else to
    // "Open Design…".
    property string focusedName: ""
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() {
            const item = screen.Window.activeFocusItem
            if (item && item.activeFocusOnTab && item.objectName !== "" && Focus.holds(screen, item))
                screen.focusedName = item.objectName
        }
    }
    Timer {
        id: giveFocusBack
        interval: 0
        onTriggered: {
            if (designFileDialog.visible || Focus.holdsUsableFocus(screen.Window.window))
                return
            Focus.focusFirst(screen, Focus.findByName(screen, screen.focusedName)
                                     || Focus.findByName(screen, "openDesignButton"))
        }
    }

    Shortcut {
        sequence: "Ctrl+O"
        enabled: screen.visible && screen.controller !== null
        onActivated: screen.controller.openDesignButton.tap()
    }
}
