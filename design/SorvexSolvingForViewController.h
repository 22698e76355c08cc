// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/SegmentedControl.h"
#include "toolkit/ViewController.h"

#include <cstdint>

struct StudyPlan;

// The solving-for step: solve for the power that given group sizes reach (segment 0) or for the
// total sample size that reaches given nominal powers (segment 1). Leaving the screen stores the
// choice in the plan; the typed sizes and ticked powers of the other kind of design stay.
class SorvexSolvingForViewController : public tk::ViewController {
    Q_OBJECT
    Q_PROPERTY(tk::SegmentedControl* segment MEMBER segment CONSTANT)
public:
    using tk::ViewController::ViewController;

    StudyPlan* plan = nullptr;
    tk::SegmentedControl* segment = nullptr;
    // The index last read from the segmented control.
    int32_t selectedSegment = 0;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The segmented control's value-changed action.
    void segmentChange(QObject* sender);
};
