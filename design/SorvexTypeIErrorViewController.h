// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/PickerView.h"
#include "toolkit/ViewController.h"

#include <QStringList>

struct StudyPlan;

// The type I error step: a three-wheel picker "0.", first decimal 0 to 9, second decimal 1 to 9,
// giving 0.01 to 0.99 (no second decimal of zero). Leaving the screen stores the composed text as
// the plan's alpha; the next visit selects the rows that compose it again.
class SorvexTypeIErrorViewController : public tk::ViewController,
                                       public tk::PickerViewDataSource,
                                       public tk::PickerViewDelegate {
    Q_OBJECT
    Q_PROPERTY(tk::PickerView* typeIErrorPicker MEMBER typeIErrorPicker CONSTANT)
public:
    using tk::ViewController::ViewController;

    StudyPlan* plan = nullptr;
    tk::PickerView* typeIErrorPicker = nullptr;
    // The rows of components 0, 1 and 2.
    QStringList firstArray;
    QStringList secondArray;
    QStringList thirdArray;
    // The alpha text composed from the current selection by valueSelected.
    QString selectedvalue;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Picker data source and delegate.
    int numberOfComponentsInPickerView(tk::PickerView* picker) override;
    int pickerViewNumberOfRowsInComponent(tk::PickerView* picker, int component) override;
    QString pickerViewTitleForRowForComponent(tk::PickerView* picker, int row, int component) override;

    // Composes the text of the picker's selection, component by component, into selectedvalue.
    void valueSelected(tk::PickerView* picker);

private:
    const QStringList& rowsOf(int component) const;
};
