// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexTypeIErrorViewController.h"

#include "DesignLog.h"

#include "state/StudyPlan.h"

#include "toolkit/ImageView.h"

#include <algorithm>

void SorvexTypeIErrorViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    typeIErrorPicker = new tk::PickerView(root);
    typeIErrorPicker->setObjectName(QStringLiteral("typeIErrorPicker"));
    typeIErrorPicker->setAccessibilityLabel(QStringLiteral("Type I error rate"));
    typeIErrorPicker->setDataSource(this);
    typeIErrorPicker->setDelegate(this);
    root->addSubview(typeIErrorPicker);
}

void SorvexTypeIErrorViewController::viewDidLoad() {
    qCDebug(lcDesign, "Inside view load for type error");
    plan = StudyPlan::shared();
    firstArray = {QStringLiteral("0.")};
    secondArray = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                   QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                   QStringLiteral("8"), QStringLiteral("9")};
    // No second decimal of zero: 0.10, 0.20, ... cannot be chosen.
    thirdArray = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                  QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                  QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};
    // The wheels take their rows now that the tables exist, before anything draws them.
    typeIErrorPicker->reloadAllComponents();
    tk::ViewController::viewDidLoad();
}

void SorvexTypeIErrorViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(plantext::productIcon));
    qCDebug(lcDesign, "Inside view will appear for type error");
}

void SorvexTypeIErrorViewController::viewDidAppear(bool) {
    qCDebug(lcDesign, "Inside view did appear for type error");
    typeIErrorPicker->reloadAllComponents();
    // The wheels show the rate chosen before: its text is the titles of the selected rows.
    const QString chosen = plan->alpha.text;
    // Wheel 0 takes the first two characters and the others one each, from positions 2 and 3:
    // "0.05" splits into "0.", "0" and "5", which are rows 0, 0 and 4.
    for (int c = 0; c < numberOfComponentsInPickerView(typeIErrorPicker); ++c) {
        const QString title = chosen.mid(c == 0 ? 0 : c + 1, c == 0 ? 2 : 1);
        // indexOf gives -1 for a title that is not in the table, and max turns that into row 0. An
        // empty alpha therefore shows as 0.01, and leaving the screen stores it.
        typeIErrorPicker->selectRowInComponentAnimated(std::max(0, int(rowsOf(c).indexOf(title))), c, false);
    }
}

void SorvexTypeIErrorViewController::viewWillDisappear(bool) {
    // Must come first: it refreshes selectedvalue, which the next line reads.
    valueSelected(typeIErrorPicker);
    plan->alpha = WrittenNumber::fromText(selectedvalue);
}

int SorvexTypeIErrorViewController::numberOfComponentsInPickerView(tk::PickerView*) {
    return 3;
}

// Any component other than 0 or 1 gets the third table.
const QStringList& SorvexTypeIErrorViewController::rowsOf(int component) const {
    return component == 0 ? firstArray : component == 1 ? secondArray : thirdArray;
}

int SorvexTypeIErrorViewController::pickerViewNumberOfRowsInComponent(tk::PickerView*, int component) {
    return int(rowsOf(component).size());
}

QString SorvexTypeIErrorViewController::pickerViewTitleForRowForComponent(tk::PickerView*, int row,
                                                                          int component) {
    // value() returns an empty string for a row outside the table.
    return rowsOf(component).value(row);
}

// Asks the picker's own data source and delegate, so the text is made of the same titles the
// wheels get: rows 0, 0 and 4 give "0.05".
void SorvexTypeIErrorViewController::valueSelected(tk::PickerView* picker) {
    QString text;
    const int components = picker->dataSource()->numberOfComponentsInPickerView(picker);
    for (int c = 0; c < components; ++c)
        text += picker->delegate()->pickerViewTitleForRowForComponent(picker,
                                                                      picker->selectedRowInComponent(c), c);
    selectedvalue = text;
}
