// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexSolvingForViewController.h"

#include "state/StudyPlan.h"

#include "toolkit/ImageView.h"

void SorvexSolvingForViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    segment = new tk::SegmentedControl(root);
    segment->setObjectName(QStringLiteral("segment"));
    segment->setTitles({plantext::power, plantext::sampleSize});
    segment->setAccessibilityLabel(QStringLiteral("Solve for"));
    root->addSubview(segment);
    segment->addTarget(this, tk::ControlEvent::ValueChanged, [this](tk::Control* s) { segmentChange(s); });
}

void SorvexSolvingForViewController::viewDidLoad() {
    plan = StudyPlan::shared();
    tk::ViewController::viewDidLoad();
}

void SorvexSolvingForViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(plantext::productIcon));
    // A design without a choice yet opens with power preselected.
    if (segment) segment->setSelectedSegmentIndex(plan->solvingFor == SolvingFor::SampleSize ? 1 : 0);
}

void SorvexSolvingForViewController::segmentChange(QObject*) {
    if (segment) selectedSegment = segment->selectedSegmentIndex();
}

void SorvexSolvingForViewController::viewWillDisappear(bool) {
    if (!segment) return;
    selectedSegment = segment->selectedSegmentIndex();
    // No segment selected: nothing changes. The nominal powers ticked stay for a return to sample
    // size; solving for power does not send them.
    if (selectedSegment == 0)
        plan->solvingFor = SolvingFor::Power;
    else if (selectedSegment == 1)
        plan->solvingFor = SolvingFor::SampleSize;
}
