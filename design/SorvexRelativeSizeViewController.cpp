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

    tk::Label** captions[] = {&groupLabel1, &groupLabel2, &groupLabel3, &groupLabel4, &groupLabel5,
                              &groupLabel6, &groupLabel7, &groupLabel8, &groupLabel9, &groupLabel10};
    tk::Slider** sliders[] = {&slider1, &slider2, &slider3, &slider4, &slider5,
                              &slider6, &slider7, &slider8, &slider9, &slider10};
    tk::Label** values[] = {&relSizeLabel1, &relSizeLabel2, &relSizeLabel3, &relSizeLabel4, &relSizeLabel5,
                            &relSizeLabel6, &relSizeLabel7, &relSizeLabel8, &relSizeLabel9, &relSizeLabel10};
    for (int i = 0; i < StudyPlan::maxGroups; ++i) {
        const QString number = QString::number(i + 1);

        auto* caption = new tk::Label(root);
        caption->setObjectName(QStringLiteral("groupLabel") + number);
        caption->setText(QStringLiteral("Group ") + number);
        relativeScroll->addSubview(caption);
        *captions[i] = caption;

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
        *sliders[i] = slider;

        auto* value = new tk::Label(root);
        value->setObjectName(QStringLiteral("relSizeLabel") + number);
        value->setText(QStringLiteral("1"));
        value->setTextAlignment(tk::TextAlignment::Right);
        value->setFont(17, true);
        relativeScroll->addSubview(value);
        *values[i] = value;
    }
}

void SorvexRelativeSizeViewController::viewDidLoad() {
    plan = StudyPlan::shared();
    relativeScroll->setScrollEnabled(true);
    relativeScroll->setContentSize(contentSize);
    groupSliders = {slider1, slider2, slider3, slider4, slider5,
                    slider6, slider7, slider8, slider9, slider10};
    groupRelativeSizes = {relSizeLabel1, relSizeLabel2, relSizeLabel3, relSizeLabel4, relSizeLabel5,
                          relSizeLabel6, relSizeLabel7, relSizeLabel8, relSizeLabel9, relSizeLabel10};
    groupLabels = {groupLabel1, groupLabel2, groupLabel3, groupLabel4, groupLabel5,
                   groupLabel6, groupLabel7, groupLabel8, groupLabel9, groupLabel10};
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
