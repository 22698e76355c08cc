// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StudyPlan.h"

#include "toolkit/Label.h"
#include "toolkit/ScrollView.h"
#include "toolkit/Slider.h"
#include "toolkit/ViewController.h"

#include <array>

struct StudyPlan;

// The relative group size step: one slider per group, whose whole-number part is the group's
// relative size. Leaving the screen stores every shown group's size in the plan; the overview shows
// "Equal" (no size above 1) or "Unequal".
class SorvexRelativeSizeViewController : public tk::ViewController {
    Q_OBJECT
    Q_PROPERTY(tk::ScrollView* relativeScroll MEMBER relativeScroll CONSTANT)
    Q_PROPERTY(QVariantList groupLabelList READ groupLabelList CONSTANT)
    Q_PROPERTY(QVariantList sliderList READ sliderList CONSTANT)
    Q_PROPERTY(QVariantList relSizeLabelList READ relSizeLabelList CONSTANT)
public:
    using tk::ViewController::ViewController;
    // The numbered controls as lists, in number order, for the QML that draws one per group.
    QVariantList groupLabelList() const { return tk::valueList({groupLabels.begin(), groupLabels.end()}); }
    QVariantList sliderList() const { return tk::valueList({groupSliders.begin(), groupSliders.end()}); }
    QVariantList relSizeLabelList() const {
        return tk::valueList({groupRelativeSizes.begin(), groupRelativeSizes.end()});
    }

    StudyPlan* plan = nullptr;
    tk::ScrollView* relativeScroll = nullptr;
    // Row i of the screen is entry i of each: the sliders (named "slider1" on), their value labels
    // ("relSizeLabel1" on) and the captions ("groupLabel1" on).
    std::array<tk::Slider*, StudyPlan::maxGroups> groupSliders{};
    std::array<tk::Label*, StudyPlan::maxGroups> groupRelativeSizes{};
    std::array<tk::Label*, StudyPlan::maxGroups> groupLabels{};
    // The scrolled area: ten rows of caption, slider and value.
    static constexpr QSizeF contentSize{320, 850};

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The action of every slider when its value changes.
    void sliderPressed(QObject* sender);

private:
    // Puts the first n sliders and value labels back from the plan.
    void applyLoadRule();
    // Stores the first n relative sizes in the plan.
    void applyStoreRule();
};
