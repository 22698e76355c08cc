// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StudyPlan.h"

#include "toolkit/Button.h"
#include "toolkit/ViewController.h"

#include <QStringList>

#include <array>

struct StudyPlan;

// The nominal power step (solving for sample size): four check boxes for the powers 0.80, 0.90,
// 0.95 and 0.975. Leaving the screen stores which are ticked in the plan; the step is done while one
// is.
class SorvexPowerViewController : public tk::ViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantList checkBoxList READ checkBoxList CONSTANT)
public:
    using tk::ViewController::ViewController;
    // The four check boxes as a list, in number order, for the QML that draws one per power.
    QVariantList checkBoxList() const { return tk::valueList({powerButtons.begin(), powerButtons.end()}); }

    StudyPlan* plan = nullptr;
    // The check boxes "checkBox1" to "checkBox4"; index i is result slot i.
    std::array<tk::Button*, StudyPlan::slotCount> powerButtons{};

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The action of all four check boxes: toggles the tapped one.
    void checkPressed(QObject* sender);

    // The image a ticked box shows.
    static inline const QString tickedImage = QStringLiteral("117-todo.png");
};
