// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexRelativeSizeViewController.h"

#include "EntryStepRules.h"

#include "state/StudyPlan.h"

#include "toolkit/ImageView.h"

#include <algorithm>

void SorvexRelativeSizeViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    relativeScroll = new tk::ScrollView(root);
    relativeScroll->setObjectName(QStringLiteral("relativeScroll"));
    root->addSubview(relativeScroll);

    for (int i = 0; i < StudyPlan::maxGroups; ++i) {
        const QString number = QString::number(i + 1);

        auto* caption = new tk::Label(root);
        caption->setObjectName(QStringLiteral("groupLabel") + number);
        caption->setText(QStringLiteral("Group ") + number);
        relativeScroll->addSubview(caption);
        groupLabels[size_t(i)] = caption;

        // Relative sizes 1 to 10 cover the designs a study uses. The slider moves continuously:
        // its label shows the whole-number part and the exact position is kept to put it back.
        auto* slider = new tk::Slider(root);
        slider->setObjectName(QStringLiteral("slider") + number);
        slider->setRange(entrysteps::relativeSizeMinimum, entrysteps::relativeSizeMaximum);
        slider->setContinuous(true);
        slider->setStepSize(entrysteps::relativeSizeStep);
        slider->setValue(entrysteps::relativeSizeMinimum);
        slider->setAccessibilityLabel(QStringLiteral("Relative size of group ") + number);
        relativeScroll->addSubview(slider);
        slider->addTarget(this, tk::ControlEvent::ValueChanged, [this](tk::Control* s) { sliderPressed(s); });
        groupSliders[size_t(i)] = slider;

        auto* value = new tk::Label(root);
        value->setObjectName(QStringLiteral("relSizeLabel") + number);
        value->setText(QStringLiteral("1"));
        value->setTextAlignment(tk::TextAlignment::Right);
        value->setFont(17, true);
        relativeScroll->addSubview(value);
        groupRelativeSizes[size_t(i)] = value;
    }
}

void SorvexRelativeSizeViewController::viewDidLoad() {
    plan = StudyPlan::shared();
    relativeScroll->setScrollEnabled(true);
    relativeScroll->setContentSize(contentSize);
    const int n = plan->groupCount;
    applyLoadRule();
    for (int i = n; i < StudyPlan::maxGroups; ++i) {
        groupSliders[i]->setHidden(true);
        groupRelativeSizes[i]->setHidden(true);
        groupLabels[i]->setHidden(true);
    }
    tk::ViewController::viewDidLoad();
}

void SorvexRelativeSizeViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(plantext::productIcon));
    applyLoadRule();
}

void SorvexRelativeSizeViewController::viewDidAppear(bool) {
    applyLoadRule();
}

void SorvexRelativeSizeViewController::viewWillDisappear(bool) {
    applyStoreRule();
}

void SorvexRelativeSizeViewController::sliderPressed(QObject* sender) {
    const auto it = std::find(groupSliders.begin(), groupSliders.end(), sender);
    if (it == groupSliders.end()) return;
    const float position = (*it)->value();
    groupRelativeSizes[std::size_t(it - groupSliders.begin())]->setText(
        QString::number(entrysteps::relativeSizeAt(position)));
}

void SorvexRelativeSizeViewController::applyLoadRule() {
    for (int i = 0; i < plan->groupCount; ++i) {
        groupSliders[i]->setValue(float(plan->relativeSizes[size_t(i)]));
        groupRelativeSizes[i]->setText(QString::number(plan->relativeSizes[size_t(i)]));
    }
}

void SorvexRelativeSizeViewController::applyStoreRule() {
    for (int i = 0; i < plan->groupCount; ++i)
        plan->relativeSizes[size_t(i)] = entrysteps::relativeSizeAt(groupSliders[i]->value());
    plan->relativeSizesEntered = true;
}
