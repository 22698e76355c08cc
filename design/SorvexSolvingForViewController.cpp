#include "SorvexSolvingForViewController.h"

#include "state/DesignState.h"

#include "toolkit/ImageView.h"

namespace {
const QString& power = DesignState::solvingForPowerText;
const QString& sampleSize = DesignState::solvingForSampleSizeText;
} // namespace

void SorvexSolvingForViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    segment = new tk::SegmentedControl(root);
    segment->setObjectName(QStringLiteral("segment"));
    segment->setTitles({power, sampleSize});
    segment->setAccessibilityLabel(QStringLiteral("Solve for"));
    root->addSubview(segment);
    segment->addTarget(this, tk::ControlEvent::ValueChanged, [this](tk::Control* s) { segmentChange(s); });
}

void SorvexSolvingForViewController::viewDidLoad() {
    appDelegate = DesignState::shared();
    tk::ViewController::viewDidLoad();
}

void SorvexSolvingForViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(DesignState::productIcon));
    // A design without a choice yet opens with power preselected.
    if (segment) segment->setSelectedSegmentIndex(appDelegate->solvingFor == sampleSize ? 1 : 0);
}

void SorvexSolvingForViewController::segmentChange(QObject*) {
    if (segment) selectedSegment = segment->selectedSegmentIndex();
}

void SorvexSolvingForViewController::viewWillDisappear(bool) {
    if (!segment) return;
    selectedSegment = segment->selectedSegmentIndex();
    DesignState& state = *appDelegate;
    const QString current = state.solvingFor;
    if (selectedSegment == 0 && current.isEmpty()) {
        state.solvingFor = power;
        state.mode = DesignState::modePower;
    } else if (selectedSegment == 1 && current.isEmpty()) {
        state.solvingFor = sampleSize;
        state.mode = DesignState::modeSampleSize;
    } else if (selectedSegment == 0 && current == sampleSize) {
        // Solving for power: the nominal powers are not part of the design any more.
        for (QString& entry : state.powerResults)
            entry = QString();
        state.solvingFor = power;
        state.mode = DesignState::modePower;
    } else if (selectedSegment == 1 && current == power) {
        // Back to sample size: the boxes still ticked bring their nominal powers back.
        for (std::size_t i = 0; i < state.powerResults.size(); ++i) {
            if (state.powerButtonsStatus[i] == DesignState::selected)
                state.powerResults[i] = DesignState::nominalPowerRefillTexts[i];
        }
        state.solvingFor = sampleSize;
        state.mode = DesignState::modeSampleSize;
    }
    // The same choice as stored, or no segment selected: nothing changes.
}
