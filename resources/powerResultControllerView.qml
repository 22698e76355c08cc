import QtQuick
import Sorvex.Toolkit

// The results screen: the grouped results table with the "Save Results" button in its last section.
Item {
    id: screen
    property QtObject controller
    objectName: "powerResultControllerView"
    TkTable {
        control: screen.controller.tableView
        anchors.fill: parent
        dataSection: 0
    }
}
