#include "SorvexPowerViewController.h"

#include "EntryStepRules.h"

#include "state/DesignState.h"

#include "toolkit/ImageView.h"

#include <algorithm>

void SorvexPowerViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    const auto& captions = DesignState::nominalPowerTexts;
    tk::Button** boxes[] = {&checkBox1, &checkBox2, &checkBox3, &checkBox4};
    for (int i = 0; i < 4; ++i) {
        auto* box = new tk::Button(root);
        box->setObjectName(QStringLiteral("checkBox") + QString::number(i + 1));
        box->setTitleForState(captions[i]);
        box->setAccessibilityLabel(QStringLiteral("Nominal power ") + captions[i]);
        root->addSubview(box);
        box->addTarget(this, tk::ControlEvent::TouchUpInside, [this](tk::Control* s) { checkPressed(s); });
        *boxes[i] = box;
    }
}

void SorvexPowerViewController::viewDidLoad() {
    appDelegate = DesignState::shared();
    powerArray = {DesignState::nominalPowerTexts.begin(), DesignState::nominalPowerTexts.end()};
    for (tk::Button* box : {checkBox1, checkBox2, checkBox3, checkBox4})
        box->setSelected(false);
    powerButtons = {checkBox1, checkBox2, checkBox3, checkBox4};
    tk::ViewController::viewDidLoad();
}

void SorvexPowerViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(DesignState::productIcon));
    const std::size_t slotCount = std::min(appDelegate->powerResults.size(), powerButtons.size());
    for (std::size_t i = 0; i < slotCount; ++i) {
        tk::Button* box = powerButtons[i];
        if (appDelegate->powerButtonsStatus[i] == DesignState::selected) {
            box->setSelected(true);
            box->setImageForState(tickedImage, tk::ControlState::Selected);
        } else {
            box->setSelected(false);
        }
    }
}

void SorvexPowerViewController::viewWillDisappear(bool) {
    bool anyTicked = false;
    for (std::size_t i = 0; i < powerButtons.size(); ++i) {
        if (powerButtons[i]->isSelected()) {
            appDelegate->powerResults[i] = powerArray[int(i)];
            appDelegate->powerButtonsStatus[i] = DesignState::selected;
            anyTicked = true;
        } else {
            appDelegate->powerResults[i] = QString();
            appDelegate->powerButtonsStatus[i] = DesignState::notSelected;
        }
    }
    const entrysteps::StatusChange change = entrysteps::powerStatusForSelection(
        appDelegate->solvingForPower, anyTicked, appDelegate->progressValue);
    appDelegate->solvingForPower = change.status;
    appDelegate->progressValue = change.progress;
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
