// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as T
import Sorvex.App
import Sorvex.Toolkit
import Sorvex.Results

// The results screen: the grouped results table with the "Save Results" button in its last section,
// and below it the power curve with one line per result row and the design's effect size.
Item {
    id: screen
    property SorvexPowerResultViewController controller
    readonly property PowerCurve curve: controller ? controller.powerCurve : null
    objectName: "powerResultControllerView"
    Rectangle { anchors.fill: parent; color: Theme.groupedBackground }
    // Ctrl+C copies the results table, unless a selected line under the curve takes it first.
    Shortcut {
        sequences: ["Ctrl+C", "Ctrl+Insert"]
        enabled: screen.visible && !!screen.controller
        onActivated: screen.controller.copyTable()
    }
    Flickable {
        id: page
        objectName: "resultsPage"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Page Down and Page Up that the focused button leaves unused scroll the page, so that the
        // curve and its lines can be brought into view from the keyboard in a small window.
        Keys.onPressed: (event) => {
            const step = height * 0.9
            const bottom = Math.max(0, contentHeight - height)
            if (event.key === Qt.Key_PageDown)
                contentY = Math.min(bottom, contentY + step)
            else if (event.key === Qt.Key_PageUp)
                contentY = Math.max(0, contentY - step)
            else
                return
            event.accepted = true
        }
        // Narrow, the curve follows the table; in a wide window they stand side by side, the curve
        // to the right of the table and as tall as the width allows.
        Item {
            id: content
            readonly property bool wide: page.width >= 760
            readonly property real tableWidth: wide ? Math.max(390, Math.round(page.width * 0.42)) : page.width
            width: page.width
            height: Math.max(table.height, card.y + card.height,
                             justificationCard.visible ? justificationCard.y + justificationCard.height : 0) + 12
            TkTable {
                id: table
                control: screen.controller ? screen.controller.tableView : null
                width: content.tableWidth
                height: contentHeight
                interactive: false
                dataSection: 0
            }
            Rectangle {
                id: card
                objectName: "powerCurveCard"
                // Beside the table its top meets the table's first box, below its section title.
                x: content.wide ? content.tableWidth : 10
                y: content.wide ? 48 : table.height
                width: content.wide ? content.width - content.tableWidth - 10 : content.width - 20
                height: curveColumn.height
                radius: 10
                color: "white"
                border.color: Theme.separator
                Column {
                    id: curveColumn
                    width: parent.width
                    topPadding: 6
                    bottomPadding: 8
                    spacing: 2
                    Item {
                        x: 1
                        width: parent.width - 2
                        height: content.wide ? Math.min(440, Math.max(210, Math.round(width * 0.55))) : 210
                        PowerCurvePlot {
                            objectName: "powerCurve"
                            anchors.fill: parent
                            curve: screen.curve
                            visible: !!screen.curve && screen.curve.shown
                            Accessible.role: Accessible.Graphic
                            Accessible.name: screen.curve ? screen.curve.summary : ""
                        }
                        Text {
                            objectName: "powerCurveUnavailableLabel"
                            anchors.centerIn: parent
                            visible: !!screen.curve && screen.curve.unavailable
                            text: screen.curve ? screen.curve.unavailableText : ""
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            color: Theme.secondaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    ResultAnswerLines {
                        width: curveColumn.width
                        answers: screen.controller ? screen.controller.answers : null
                    }
                    Text {
                        objectName: "typeIErrorWarning"
                        x: 12
                        width: curveColumn.width - 24
                        visible: text !== ""
                        text: screen.curve ? screen.curve.typeIErrorWarning : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.bold: true
                        color: Theme.text
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    TextEdit {
                        readOnly: true
                        selectByMouse: true
                        selectByKeyboard: true
                        activeFocusOnTab: false
                        objectName: "effectSizeLine"
                        x: 12
                        width: curveColumn.width - 24
                        visible: text !== ""
                        text: screen.curve ? screen.curve.effectSizeLine : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    PairwiseTable {
                        width: curveColumn.width
                        answers: screen.controller ? screen.controller.answers : null
                    }
                    PlannedContrastsPanel {
                        width: curveColumn.width
                        contrasts: screen.controller ? screen.controller.contrasts : null
                    }
                }
            }
            // Under the results: the sample-size justification, with a button that copies it; in a wide window
            // under the table, beside the curve.
            Rectangle {
                id: justificationCard
                objectName: "justificationCard"
                readonly property var label: screen.controller ? screen.controller.justificationLabel : null
                x: 10
                y: content.wide ? table.height + 4 : card.y + card.height + 10
                width: (content.wide ? content.tableWidth : content.width) - 20
                height: justificationColumn.height
                visible: !!label && label.text !== ""
                radius: 10
                color: "white"
                border.color: Theme.separator
                Column {
                    id: justificationColumn
                    x: 12
                    width: parent.width - 24
                    topPadding: 8
                    bottomPadding: 12
                    spacing: 6
                    Item {
                        width: parent.width
                        height: 36
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Sample-size justification"
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.bold: true
                            color: Theme.text
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        TkButton {
                            control: screen.controller ? screen.controller.copyJustificationButton : null
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 96
                            height: 34
                        }
                    }
                    // The study's title, for the report; optional.
                    Row {
                        width: parent.width
                        height: 34
                        spacing: 8
                        Text {
                            id: studyTitleLabel
                            anchors.verticalCenter: parent.verticalCenter
                            // Both labels one width, so that the two fields line up.
                            width: 126
                            elide: Text.ElideRight
                            text: "Study title"
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.text
                            Accessible.ignored: true
                        }
                        T.TextField {
                            id: studyTitleField
                            objectName: "studyTitleField"
                            readonly property ResultAnswers answers: screen.controller ? screen.controller.answers : null
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - studyTitleLabel.width - 8
                            height: 30
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            maximumLength: 200
                            placeholderText: "optional, for the report"
                            Accessible.name: "Study title, optional, for the report"
                            Component.onCompleted: text = answers ? answers.studyTitle : ""
                            onTextEdited: if (answers) answers.setStudyTitle(text)
                            background: Rectangle {
                                radius: 6
                                color: "white"
                                border.color: studyTitleField.activeFocus ? Theme.tint : Theme.separator
                                border.width: studyTitleField.activeFocus ? 2 : 1
                            }
                        }
                    }
                    // Where the expected means and variance come from: the paragraph's sentence, in place of its
                    // placeholder.
                    Row {
                        width: parent.width
                        height: 34
                        spacing: 8
                        Text {
                            id: sourceLabel
                            anchors.verticalCenter: parent.verticalCenter
                            // Both labels one width, so that the two fields line up.
                            width: 126
                            elide: Text.ElideRight
                            text: "Source of the means"
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.text
                            Accessible.ignored: true
                        }
                        T.TextField {
                            id: effectSizeSourceField
                            objectName: "effectSizeSourceField"
                            readonly property ResultAnswers answers: screen.controller ? screen.controller.answers : null
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - sourceLabel.width - 8
                            height: 30
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            maximumLength: 300
                            placeholderText: "a pilot study, a published trial, …"
                            Accessible.name: "Where the expected means and variance come from, for the paragraph"
                            Component.onCompleted: text = answers ? answers.effectSizeSource : ""
                            onTextEdited: if (answers) answers.setEffectSizeSource(text)
                            background: Rectangle {
                                radius: 6
                                color: "white"
                                border.color: effectSizeSourceField.activeFocus ? Theme.tint : Theme.separator
                                border.width: effectSizeSourceField.activeFocus ? 2 : 1
                            }
                        }
                    }
                    TkLabel {
                        control: justificationCard.label
                        width: parent.width
                    }
                }
            }
        }
    }
}
