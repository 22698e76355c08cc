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
    Q_PROPERTY(tk::Label* groupLabel1 MEMBER groupLabel1 CONSTANT)
    Q_PROPERTY(tk::Label* groupLabel2 MEMBER groupLabel2 CONSTANT)
    Q_PROPERTY(tk::Label* groupLabel3 MEMBER groupLabel3 CONSTANT)
    Q_PROPERTY(tk::Label* groupLabel4 MEMBER groupLabel4 CONSTANT)
    Q_PROPERTY(tk::Label* groupLabel5 MEMBER groupLabel5 CONSTANT)
    Q_PROPERTY(tk::Label* groupLabel6 MEMBER groupLabel6 CONSTANT)
    Q_PROPERTY(tk::Label* groupLabel7 MEMBER groupLabel7 CONSTANT)
    Q_PROPERTY(tk::Label* groupLabel8 MEMBER groupLabel8 CONSTANT)
    Q_PROPERTY(tk::Label* groupLabel9 MEMBER groupLabel9 CONSTANT)
    Q_PROPERTY(tk::Label* groupLabel10 MEMBER groupLabel10 CONSTANT)
    Q_PROPERTY(tk::Slider* slider1 MEMBER slider1 CONSTANT)
    Q_PROPERTY(tk::Slider* slider2 MEMBER slider2 CONSTANT)
    Q_PROPERTY(tk::Slider* slider3 MEMBER slider3 CONSTANT)
    Q_PROPERTY(tk::Slider* slider4 MEMBER slider4 CONSTANT)
    Q_PROPERTY(tk::Slider* slider5 MEMBER slider5 CONSTANT)
    Q_PROPERTY(tk::Slider* slider6 MEMBER slider6 CONSTANT)
    Q_PROPERTY(tk::Slider* slider7 MEMBER slider7 CONSTANT)
    Q_PROPERTY(tk::Slider* slider8 MEMBER slider8 CONSTANT)
    Q_PROPERTY(tk::Slider* slider9 MEMBER slider9 CONSTANT)
    Q_PROPERTY(tk::Slider* slider10 MEMBER slider10 CONSTANT)
    Q_PROPERTY(tk::Label* relSizeLabel1 MEMBER relSizeLabel1 CONSTANT)
    Q_PROPERTY(tk::Label* relSizeLabel2 MEMBER relSizeLabel2 CONSTANT)
    Q_PROPERTY(tk::Label* relSizeLabel3 MEMBER relSizeLabel3 CONSTANT)
    Q_PROPERTY(tk::Label* relSizeLabel4 MEMBER relSizeLabel4 CONSTANT)
    Q_PROPERTY(tk::Label* relSizeLabel5 MEMBER relSizeLabel5 CONSTANT)
    Q_PROPERTY(tk::Label* relSizeLabel6 MEMBER relSizeLabel6 CONSTANT)
    Q_PROPERTY(tk::Label* relSizeLabel7 MEMBER relSizeLabel7 CONSTANT)
    Q_PROPERTY(tk::Label* relSizeLabel8 MEMBER relSizeLabel8 CONSTANT)
    Q_PROPERTY(tk::Label* relSizeLabel9 MEMBER relSizeLabel9 CONSTANT)
    Q_PROPERTY(tk::Label* relSizeLabel10 MEMBER relSizeLabel10 CONSTANT)
    Q_PROPERTY(QVariantList groupLabelList READ groupLabelList CONSTANT)
    Q_PROPERTY(QVariantList sliderList READ sliderList CONSTANT)
    Q_PROPERTY(QVariantList relSizeLabelList READ relSizeLabelList CONSTANT)
public:
    using tk::ViewController::ViewController;
    // The numbered controls as lists, in number order, for the QML that draws one per group.
    QVariantList groupLabelList() const {
        return tk::valueList({groupLabel1, groupLabel2, groupLabel3, groupLabel4, groupLabel5, groupLabel6,
                              groupLabel7, groupLabel8, groupLabel9, groupLabel10});
    }
    QVariantList sliderList() const {
        return tk::valueList(
            {slider1, slider2, slider3, slider4, slider5, slider6, slider7, slider8, slider9, slider10});
    }
    QVariantList relSizeLabelList() const {
        return tk::valueList({relSizeLabel1, relSizeLabel2, relSizeLabel3, relSizeLabel4, relSizeLabel5,
                              relSizeLabel6, relSizeLabel7, relSizeLabel8, relSizeLabel9, relSizeLabel10});
    }

    StudyPlan* plan = nullptr;
    tk::ScrollView* relativeScroll = nullptr;
    tk::Label *groupLabel1 = nullptr, *groupLabel2 = nullptr, *groupLabel3 = nullptr, *groupLabel4 = nullptr,
              *groupLabel5 = nullptr, *groupLabel6 = nullptr, *groupLabel7 = nullptr, *groupLabel8 = nullptr,
              *groupLabel9 = nullptr, *groupLabel10 = nullptr;
    tk::Slider *slider1 = nullptr, *slider2 = nullptr, *slider3 = nullptr, *slider4 = nullptr,
               *slider5 = nullptr, *slider6 = nullptr, *slider7 = nullptr, *slider8 = nullptr,
               *slider9 = nullptr, *slider10 = nullptr;
    tk::Label *relSizeLabel1 = nullptr, *relSizeLabel2 = nullptr, *relSizeLabel3 = nullptr,
              *relSizeLabel4 = nullptr, *relSizeLabel5 = nullptr, *relSizeLabel6 = nullptr,
              *relSizeLabel7 = nullptr, *relSizeLabel8 = nullptr, *relSizeLabel9 = nullptr,
              *relSizeLabel10 = nullptr;
    // Row i of the screen is entry i of each.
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
