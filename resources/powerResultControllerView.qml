import QtQuick
import Sorvex.App
import Sorvex.Toolkit

// The results screen: the grouped results table with the "Save Results" button in its last section.
Item {
    id: screen
    property SorvexPowerResultViewController controller
    objectName: "powerResultControllerView"
    TkTable {
        control: screen.controller.tableView
        anchors.fill: parent
    }
}
