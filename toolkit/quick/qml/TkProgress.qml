// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk
import QtQuick.Controls.Basic as T

T.ProgressBar {
    property Tk.ProgressView control
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    from: 0
    to: 1
    value: control ? control.progress : 0
    Accessible.name: "Design progress " + Math.floor(value * 100) + " percent"
}
