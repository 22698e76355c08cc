// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// A label of a ViewTree, with the role the tree gives its labels (cells and column headers in a
// table).
TkLabel {
    property int labelRole: Accessible.StaticText
    Accessible.role: labelRole
}
