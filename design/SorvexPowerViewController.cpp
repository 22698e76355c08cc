#include "SorvexPowerViewController.h"

#include "EntryStepRules.h"

#include "app/SorvexAppDelegate.h"

#include "toolkit/ImageView.h"

#include <algorithm>

void SorvexPowerViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    const QStringList captions = {QStringLiteral("0.80"), QStringLiteral("0.90"), QStringLiteral("0.95"),
                                  QStringLiteral("0.975")};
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
    appDelegate = SorvexAppDelegate::shared();
    powerArray = {QStringLiteral("0.80"), QStringLiteral("0.90"), QStringLiteral("0.95"),
                  QStringLiteral("0.975")};
    for (tk::Button* box : {checkBox1, checkBox2, checkBox3, checkBox4})
        box->setSelected(false);
    powerButtons = {checkBox1, checkBox2, checkBox3, checkBox4};
    tk::ViewController::viewDidLoad();
}

void SorvexPowerViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(QStringLiteral("SorvexIconNoBG48x48.png")));
    const std::size_t slotCount = std::min(appDelegate->powerResults.size(), powerButtons.size());
    for (std::size_t i = 0; i < slotCount; ++i) {
        tk::Button* box = powerButtons[i];
        if (appDelegate->powerButtonsStatus[i] == QLatin1String("Selected")) {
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
            appDelegate->powerButtonsStatus[i] = QStringLiteral("Selected");
            anyTicked = true;
        } else {
            appDelegate->powerResults[i] = QString();
            appDelegate->powerButtonsStatus[i] = QStringLiteral("NotSelected");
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
