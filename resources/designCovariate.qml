// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import Sorvex.App
import Sorvex.Toolkit

// The optional Covariate step: the number of covariates and the percent of the within-group variance they
// explain, with what that means and where the figure comes from.
Rectangle {
    id: screen
    property SorvexCovariateViewController controller
    // The keyboard starts in the number of covariates.
    property Item firstControl: countField
    objectName: "designCovariate"
    color: Theme.groupedBackground

    TkScroll {
        id: scroll
        control: screen.controller.scrollerCovariate
        anchors.fill: parent

        Column {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            Item {
                width: parent.width
                height: 44
                Text {
                    anchors.left: parent.left
                    anchors.right: done.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Covariate"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                    font.bold: true
                    color: Theme.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                TkButton {
                    id: done
                    control: screen.controller.doneButton
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 84
                    height: 40
                }
            }
            Text {
                objectName: "covariateExplanation"
                width: parent.width
                text: screen.controller.explanation
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "covariateTestNote"
                width: parent.width
                visible: text !== ""
                text: screen.controller.testNote
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.bold: true
                color: Theme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Rectangle {
                width: parent.width
                height: countColumn.height + 24
                radius: 10
                color: "white"
                Column {
                    id: countColumn
                    x: 14
                    y: 12
                    width: parent.width - 28
                    spacing: 6
                    Text {
                        text: "Number of covariates (1 to 5)"
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 17
                        color: Theme.text
                        Accessible.ignored: true
                    }
                    TkTextField {
                        id: countField
                        control: screen.controller.covariateCountTextField
                        width: parent.width
                        Accessible.description: countHint.text
                    }
                    RefusedEditHint {
                        id: countHint
                        objectName: "covariateCountHint"
                        width: parent.width
                        editHint: screen.controller.editHint
                        field: screen.controller.covariateCountTextField
                    }
                    Text {
                        text: "Percent of within-group variance they explain (0 to 95)"
                        width: parent.width
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 17
                        color: Theme.text
                        Accessible.ignored: true
                    }
                    TkTextField {
                        id: percentField
                        control: screen.controller.covariatePercentTextField
                        width: parent.width
                        Accessible.description: percentHint.text
                    }
                    RefusedEditHint {
                        id: percentHint
                        objectName: "covariatePercentHint"
                        width: parent.width
                        editHint: screen.controller.editHint
                        field: screen.controller.covariatePercentTextField
                    }
                }
            }
        }
    }
}
