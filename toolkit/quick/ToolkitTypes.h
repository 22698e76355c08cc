// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The toolkit's classes as QML types of the module Sorvex.Toolkit.Types, so that the QML that draws
// them declares typed properties (`property Tk.Button control`) that qmllint and the engine check.
// They are declared here, beside the renderer, because the toolkit itself has no QML dependency;
// QML never creates them: the controllers do.

#include "../ActionSheet.h"
#include "../ActivityIndicatorView.h"
#include "../AlertView.h"
#include "../Button.h"
#include "../Control.h"
#include "../ImageView.h"
#include "../Label.h"
#include "../MailComposeViewController.h"
#include "../NavigationController.h"
#include "../NavigationItem.h"
#include "../OverlayView.h"
#include "../PickerView.h"
#include "../ProgressView.h"
#include "../ScrollView.h"
#include "../SegmentedControl.h"
#include "../Slider.h"
#include "../TabBarController.h"
#include "../TableView.h"
#include "../TableViewCell.h"
#include "../TextField.h"
#include "../View.h"
#include "../ViewController.h"
#include "../Window.h"

#include "../Screen.h"
#include "AccessibleExtension.h"

#include <QtQml/qqml.h>

namespace tk::quick::qmltypes {

// Registers the toolkit's C++ classes with the QML type system without touching the classes
// themselves. Each wrapper struct is an empty gadget that is never instantiated: moc records its
// macros as metadata, and the module's type registration reads them and applies them to the class
// named in QML_FOREIGN. QML then sees that class's own properties, signals and invokables under
// the name in QML_NAMED_ELEMENT. At the end, a singleton object, which is real at run time, copies
// the screen metrics into constant properties that bindings can read.
struct ViewType {
    // Q_GADGET gives the struct the meta-object that holds the macros below; without it there is
    // nothing for the registration to read. QML_UNCREATABLE only stops QML from writing View { }
    // and supplies the error text; the type still works for property declarations, casts and enum
    // access.
    Q_GADGET
    QML_FOREIGN(tk::View)
    QML_NAMED_ELEMENT(View)
    QML_UNCREATABLE("made by the toolkit")
};

// Control, like Label, Button, Slider and several names below, also exists in Qt Quick or Qt Quick
// Controls. QML that imports both needs a qualifier, as in Tk.Control, to say which one it means.
struct ControlType {
    Q_GADGET
    QML_FOREIGN(tk::Control)
    QML_NAMED_ELEMENT(Control)
    QML_UNCREATABLE("made by the toolkit")
};

struct LabelType {
    Q_GADGET
    QML_FOREIGN(tk::Label)
    QML_NAMED_ELEMENT(Label)
    QML_UNCREATABLE("made by the toolkit")
};

// For a property declared as Tk.Button, the engine accepts a tk::Button, an object derived from
// it, or null, and rejects other objects.
struct ButtonType {
    Q_GADGET
    QML_FOREIGN(tk::Button)
    QML_NAMED_ELEMENT(Button)
    QML_UNCREATABLE("made by the toolkit")
};

struct TextFieldType {
    Q_GADGET
    QML_FOREIGN(tk::TextField)
    QML_NAMED_ELEMENT(TextField)
    QML_UNCREATABLE("made by the toolkit")
};

struct SliderType {
    Q_GADGET
    QML_FOREIGN(tk::Slider)
    QML_NAMED_ELEMENT(Slider)
    QML_UNCREATABLE("made by the toolkit")
};

struct PickerViewType {
    Q_GADGET
    QML_FOREIGN(tk::PickerView)
    QML_NAMED_ELEMENT(PickerView)
    QML_UNCREATABLE("made by the toolkit")
};

struct SegmentedControlType {
    Q_GADGET
    QML_FOREIGN(tk::SegmentedControl)
    QML_NAMED_ELEMENT(SegmentedControl)
    QML_UNCREATABLE("made by the toolkit")
};

struct ProgressViewType {
    Q_GADGET
    QML_FOREIGN(tk::ProgressView)
    QML_NAMED_ELEMENT(ProgressView)
    QML_UNCREATABLE("made by the toolkit")
};

struct ImageViewType {
    Q_GADGET
    QML_FOREIGN(tk::ImageView)
    QML_NAMED_ELEMENT(ImageView)
    QML_UNCREATABLE("made by the toolkit")
};

struct ScrollViewType {
    Q_GADGET
    QML_FOREIGN(tk::ScrollView)
    QML_NAMED_ELEMENT(ScrollView)
    QML_UNCREATABLE("made by the toolkit")
};

struct ActivityIndicatorViewType {
    Q_GADGET
    QML_FOREIGN(tk::ActivityIndicatorView)
    QML_NAMED_ELEMENT(ActivityIndicatorView)
    QML_UNCREATABLE("made by the toolkit")
};

// The struct's name is not what QML uses: QML writes TableView, so changing the string in
// QML_NAMED_ELEMENT breaks the QML that names the type.
struct TableViewType {
    Q_GADGET
    QML_FOREIGN(tk::TableView)
    QML_NAMED_ELEMENT(TableView)
    QML_UNCREATABLE("made by the toolkit")
};

struct TableViewCellType {
    Q_GADGET
    QML_FOREIGN(tk::TableViewCell)
    QML_NAMED_ELEMENT(TableViewCell)
    QML_UNCREATABLE("made by the toolkit")
};

struct OverlayViewType {
    Q_GADGET
    QML_FOREIGN(tk::OverlayView)
    QML_NAMED_ELEMENT(OverlayView)
    QML_UNCREATABLE("made by the toolkit")
};

struct AlertViewType {
    Q_GADGET
    QML_FOREIGN(tk::AlertView)
    QML_NAMED_ELEMENT(AlertView)
    QML_UNCREATABLE("made by the toolkit")
};

struct ActionSheetType {
    Q_GADGET
    QML_FOREIGN(tk::ActionSheet)
    QML_NAMED_ELEMENT(ActionSheet)
    QML_UNCREATABLE("made by the toolkit")
};

struct NavigationItemType {
    Q_GADGET
    QML_FOREIGN(tk::NavigationItem)
    QML_NAMED_ELEMENT(NavigationItem)
    QML_UNCREATABLE("made by the toolkit")
};

// TabBarItem has no include named after it above; its definition arrives through another toolkit
// header, and this wrapper depends on that.
struct TabBarItemType {
    Q_GADGET
    QML_FOREIGN(tk::TabBarItem)
    QML_NAMED_ELEMENT(TabBarItem)
    QML_UNCREATABLE("made by the toolkit")
};

struct ViewControllerType {
    Q_GADGET
    QML_FOREIGN(tk::ViewController)
    QML_NAMED_ELEMENT(ViewController)
    QML_UNCREATABLE("made by the toolkit")
};

struct NavigationControllerType {
    Q_GADGET
    QML_FOREIGN(tk::NavigationController)
    QML_NAMED_ELEMENT(NavigationController)
    QML_UNCREATABLE("made by the toolkit")
};

struct TabBarControllerType {
    Q_GADGET
    QML_FOREIGN(tk::TabBarController)
    QML_NAMED_ELEMENT(TabBarController)
    QML_UNCREATABLE("made by the toolkit")
};

struct MailComposeViewControllerType {
    Q_GADGET
    QML_FOREIGN(tk::MailComposeViewController)
    QML_NAMED_ELEMENT(MailComposeViewController)
    QML_UNCREATABLE("made by the toolkit")
};

struct WindowType {
    Q_GADGET
    QML_FOREIGN(tk::Window)
    QML_NAMED_ELEMENT(Window)
    QML_UNCREATABLE("made by the toolkit")
};

// The accessibility interfaces Qt Quick's items lack, set from the QML (see AccessibleExtension.h).
struct AccessibleExtensionType {
    // Without QML_UNCREATABLE here, unlike in the wrappers above, the registration does not bar
    // QML from using the type directly.
    Q_GADGET
    QML_FOREIGN(tk::quick::AccessibleExtension)
    QML_NAMED_ELEMENT(AccessibleExtension)
};

// The screen size of tk::Screen for the QML (Tk.Screen.width, ...), so that it is written once.
class ScreenMetrics : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Screen)
    QML_SINGLETON
    Q_PROPERTY(qreal width MEMBER m_width CONSTANT)
    Q_PROPERTY(qreal height MEMBER m_height CONSTANT)
    Q_PROPERTY(qreal navigationBarHeight MEMBER m_navigationBarHeight CONSTANT)
    Q_PROPERTY(qreal tabBarHeight MEMBER m_tabBarHeight CONSTANT)
public:
    using QObject::QObject;

private:
    // Screen here is tk::Screen, found through the enclosing namespaces; the QML name Screen is
    // only a string and does not clash with it. The values are copied when the engine creates the
    // singleton, and as the properties are CONSTANT with no notify signal, bindings do not follow
    // a later change.
    qreal m_width = Screen::width;
    qreal m_height = Screen::height;
    // To expose another metric, add both a member initialised from tk::Screen and a Q_PROPERTY
    // naming it; a member alone stays invisible to QML.
    qreal m_navigationBarHeight = Screen::navigationBarHeight;
    qreal m_tabBarHeight = Screen::tabBarHeight;
};

} // namespace tk::quick::qmltypes
