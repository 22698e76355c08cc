#include "SorvexRelativeSizeViewController.h"

#include "EntryStepRules.h"

#include "state/DesignState.h"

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
    for (int i = 0; i < 10; ++i) {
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
    appDelegate = DesignState::shared();
    relativeScroll->setScrollEnabled(true);
    relativeScroll->setContentSize(QSizeF(320, 850));
    groupSliders = {slider1, slider2, slider3, slider4, slider5,
                    slider6, slider7, slider8, slider9, slider10};
    groupRelativeSizes = {relSizeLabel1, relSizeLabel2, relSizeLabel3, relSizeLabel4, relSizeLabel5,
                          relSizeLabel6, relSizeLabel7, relSizeLabel8, relSizeLabel9, relSizeLabel10};
    groupLabels = {groupLabel1, groupLabel2, groupLabel3, groupLabel4, groupLabel5,
                   groupLabel6, groupLabel7, groupLabel8, groupLabel9, groupLabel10};
    const int n = entrysteps::groupCount(appDelegate->numberOfGroups);
    applyLoadRule();
    for (int i = n; i < 10; ++i) {
        groupSliders[i]->setHidden(true);
        groupRelativeSizes[i]->setHidden(true);
        groupLabels[i]->setHidden(true);
    }
    relativeSizeSelection = DesignState::relativeSizesEqual;
    tk::ViewController::viewDidLoad();
}

void SorvexRelativeSizeViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(DesignState::productIcon));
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
        entrysteps::relativeSizeText(position));
    relativeSizeSelection = entrysteps::selectionAfterMove(position);
}

void SorvexRelativeSizeViewController::applyLoadRule() {
    const int n = entrysteps::groupCount(appDelegate->numberOfGroups);
    for (int i = 0; i < n; ++i) {
        groupSliders[i]->setValue(entrysteps::sliderPositionFromText(appDelegate->relSizeSliders[i]));
        groupRelativeSizes[i]->setText(appDelegate->relSizeLabels[i]);
    }
}

void SorvexRelativeSizeViewController::applyStoreRule() {
    const int n = entrysteps::groupCount(appDelegate->numberOfGroups);
    bool allAtMostOne = true;
    for (int i = 0; i < n; ++i) {
        const float position = groupSliders[i]->value();
        appDelegate->relSizeSliders[i] = entrysteps::sliderPositionText(position);
        appDelegate->relSizeLabels[i] = groupRelativeSizes[i]->text();
        if (position > 1.0f) allAtMostOne = false;
    }
    appDelegate->relativeGroupSize = allAtMostOne ? relativeSizeSelection : DesignState::relativeSizesUnequal;
}
