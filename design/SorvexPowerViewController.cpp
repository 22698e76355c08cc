// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexPowerViewController.h"

#include "state/StudyPlan.h"

#include "toolkit/ImageView.h"

void SorvexPowerViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    const auto& captions = StudyPlan::targetTexts;
    for (int i = 0; i < StudyPlan::slotCount; ++i) {
        auto* box = new tk::Button(root);
        box->setObjectName(QStringLiteral("checkBox") + QString::number(i + 1));
        box->setTitleForState(captions[i]);
        box->setAccessibilityLabel(QStringLiteral("Nominal power ") + captions[i]);
        root->addSubview(box);
        box->addTarget(this, tk::ControlEvent::TouchUpInside, [this](tk::Control* s) { checkPressed(s); });
        powerButtons[size_t(i)] = box;
    }
}

void SorvexPowerViewController::viewDidLoad() {
    plan = StudyPlan::shared();
    for (tk::Button* box : powerButtons)
        box->setSelected(false);
    tk::ViewController::viewDidLoad();
}

void SorvexPowerViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(plantext::productIcon));
    for (std::size_t i = 0; i < powerButtons.size(); ++i) {
        tk::Button* box = powerButtons[i];
        if (plan->targets[i]) {
            box->setSelected(true);
            box->setImageForState(tickedImage, tk::ControlState::Selected);
        } else {
            box->setSelected(false);
        }
    }
}

void SorvexPowerViewController::viewWillDisappear(bool) {
    for (std::size_t i = 0; i < powerButtons.size(); ++i)
        plan->targets[i] = powerButtons[i]->isSelected();
    if (plan->anyTarget()) plan->targetsEntered = true;
}

void SorvexPowerViewController::checkPressed(QObject* sender) {
    auto* box = qobject_cast<tk::Button*>(sender);
    if (!box) return;
    if (box->isSelected()) {
        box->setSelected(false);
    } else {
        box->setSelected(true);
        box->setImageForState(tickedImage, tk::ControlState::Selected);
    }
}
