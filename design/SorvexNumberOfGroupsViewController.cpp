// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexNumberOfGroupsViewController.h"

#include "state/StudyPlan.h"

#include "toolkit/ImageView.h"

#include <algorithm>

void SorvexNumberOfGroupsViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    numberOfGroupsPicker = new tk::PickerView(root);
    numberOfGroupsPicker->setObjectName(QStringLiteral("numberOfGroupsPicker"));
    numberOfGroupsPicker->setAccessibilityLabel(QStringLiteral("Number of groups"));
    numberOfGroupsPicker->setDataSource(this);
    numberOfGroupsPicker->setDelegate(this);
    root->addSubview(numberOfGroupsPicker);
}

void SorvexNumberOfGroupsViewController::viewDidLoad() {
    plan = StudyPlan::shared();
    numberOfGroupsArray.clear();
    for (int groups = StudyPlan::minGroups; groups <= StudyPlan::maxGroups; ++groups)
        numberOfGroupsArray << QString::number(groups);
    // The wheel takes its rows now that the table exists, before anything draws it.
    numberOfGroupsPicker->reloadAllComponents();
    tk::ViewController::viewDidLoad();
}

void SorvexNumberOfGroupsViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(plantext::productIcon));
    numberOfGroupsPicker->selectRowInComponentAnimated(
        std::max(0, int(numberOfGroupsArray.indexOf(QString::number(plan->groupCount)))), 0, false);
}

void SorvexNumberOfGroupsViewController::viewWillDisappear(bool) {
    valueSelected(numberOfGroupsPicker);
    const int before = plan->groupCount;
    plan->groupCount = std::clamp(numberOfGroupsSelected.toInt(), StudyPlan::minGroups, StudyPlan::maxGroups);
    // Planned contrasts give one coefficient per group: with another number of groups they no longer fit.
    if (plan->groupCount != before) plan->contrasts.clear();
}

int SorvexNumberOfGroupsViewController::numberOfComponentsInPickerView(tk::PickerView*) {
    return 1;
}

int SorvexNumberOfGroupsViewController::pickerViewNumberOfRowsInComponent(tk::PickerView*, int) {
    return int(numberOfGroupsArray.size());
}

QString SorvexNumberOfGroupsViewController::pickerViewTitleForRowForComponent(tk::PickerView*, int row, int) {
    return numberOfGroupsArray.value(row);
}

void SorvexNumberOfGroupsViewController::valueSelected(tk::PickerView* picker) {
    QString text;
    const int components = picker->dataSource()->numberOfComponentsInPickerView(picker);
    for (int c = 0; c < components; ++c)
        text += picker->delegate()->pickerViewTitleForRowForComponent(picker,
                                                                      picker->selectedRowInComponent(c), c);
    numberOfGroupsSelected = text;
}
