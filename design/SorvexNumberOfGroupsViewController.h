// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/PickerView.h"
#include "toolkit/ViewController.h"

#include <QStringList>

struct StudyPlan;

// The number of groups step: one wheel of 2 to 10 groups. Leaving the screen stores the chosen
// number and its row; the next visit selects the stored row again. Nothing else of the design
// changes with the number.
class SorvexNumberOfGroupsViewController : public tk::ViewController,
                                           public tk::PickerViewDataSource,
                                           public tk::PickerViewDelegate {
    Q_OBJECT
    Q_PROPERTY(tk::PickerView* numberOfGroupsPicker MEMBER numberOfGroupsPicker CONSTANT)
public:
    using tk::ViewController::ViewController;

    StudyPlan* plan = nullptr;
    tk::PickerView* numberOfGroupsPicker = nullptr;
    // Row r stands for r + 2 groups.
    QStringList numberOfGroupsArray;
    // The title of the selected row, composed by valueSelected (the plan keeps the number).
    QString numberOfGroupsSelected;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Portrait only.

    // Picker data source and delegate.
    int numberOfComponentsInPickerView(tk::PickerView* picker) override;
    int pickerViewNumberOfRowsInComponent(tk::PickerView* picker, int component) override;
    QString pickerViewTitleForRowForComponent(tk::PickerView* picker, int row, int component) override;

    // Composes the title of the picker's selection into numberOfGroupsSelected.
    void valueSelected(tk::PickerView* picker);
};
