// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Sorvex.Toolkit.Types as Tk

Image {
    property Tk.ImageView control
    objectName: Theme.controlName(control)
    visible: !!control && !control.hidden
    source: control ? Theme.image(control.imageName) : ""
    fillMode: Image.PreserveAspectFit
    Accessible.role: Accessible.Graphic
    Accessible.name: control && control.accessibilityLabel ? control.accessibilityLabel : ""
    // An image without a description is decoration: left out for assistive technology.
    Accessible.ignored: Accessible.name === ""
}
