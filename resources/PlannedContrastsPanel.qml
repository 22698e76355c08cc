// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as T
import Sorvex.Toolkit
import Sorvex.Results

// The planned contrasts under the pairwise table: three presets, a coefficient per group for a contrast of
// the user's own, and the contrasts' powers as a table.
Column {
    id: panel
    property PlannedContrasts contrasts
    objectName: "plannedContrasts"
    spacing: 6
    visible: !!contrasts && contrasts.groups >= 2

    Text {
        x: 12
        width: panel.width - 24
        text: "Planned contrasts"
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.bold: true
        color: Theme.text
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        x: 12
        width: panel.width - 24
        text: "A contrast tests one question about the means planned before the study, such as a trend over ordered doses or each treatment against the control, with more power than the overall test."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.secondaryText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Flow {
        x: 12
        width: panel.width - 24
        spacing: 6
        Repeater {
            model: panel.contrasts ? panel.contrasts.presets : []
            T.Button {
                id: presetButton
                required property string modelData
                required property int index
                objectName: "contrastPreset" + index
                text: modelData
                font.family: Theme.fontFamily
                font.pixelSize: 12
                onClicked: panel.contrasts.choosePreset(index)
                Accessible.name: text
                Accessible.onPressAction: clicked()
                FocusRing { objectName: "focusRing"; visible: presetButton.visualFocus; innerRadius: 2; z: 1 }
            }
        }
        T.Button {
            id: clearButton
            objectName: "clearContrastsButton"
            text: "Clear"
            font.family: Theme.fontFamily
            font.pixelSize: 12
            onClicked: panel.contrasts.clear()
            Accessible.name: "Clear the planned contrasts"
            Accessible.onPressAction: clicked()
            FocusRing { objectName: "focusRing"; visible: clearButton.visualFocus; innerRadius: 2; z: 1 }
        }
    }
    Flow {
        x: 12
        width: panel.width - 24
        spacing: 6
        visible: !!panel.contrasts && panel.contrasts.ownShown
        Repeater {
            id: coefficients
            model: panel.contrasts ? panel.contrasts.groups : 0
            T.TextField {
                required property int index
                objectName: "contrastCoefficient" + (index + 1)
                width: 56
                height: 30
                font.family: Theme.fontFamily
                font.pixelSize: 13
                placeholderText: "G" + (index + 1)
                Accessible.name: "Coefficient of group " + (index + 1)
            }
        }
        T.Button {
            id: addButton
            objectName: "addContrastButton"
            text: "Add contrast"
            font.family: Theme.fontFamily
            font.pixelSize: 12
            onClicked: {
                let texts = new Array(coefficients.count)
                for (let i = 0; i < coefficients.count; ++i)
                    texts[i] = (coefficients.itemAt(i) as T.TextField).text
                panel.contrasts.addOwn(texts)
            }
            Accessible.name: text
            Accessible.onPressAction: clicked()
            FocusRing { objectName: "focusRing"; visible: addButton.visualFocus; innerRadius: 2; z: 1 }
        }
    }
    Text {
        objectName: "contrastMessage"
        x: 12
        width: panel.width - 24
        visible: text !== ""
        text: panel.contrasts ? (panel.contrasts.error !== "" ? panel.contrasts.error : panel.contrasts.status) : ""
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: panel.contrasts && panel.contrasts.error !== "" ? "#b00020" : Theme.secondaryText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    PairwiseTable {
        width: panel.width
        prefix: "contrasts"
        shown: !!panel.contrasts && panel.contrasts.shown
        caption: panel.contrasts ? panel.contrasts.caption : ""
        grid: panel.contrasts ? panel.contrasts.grid : []
    }
}
