// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StudyPlan.h"

#include "RefusedEdit.h"

#include "toolkit/Button.h"
#include "toolkit/ScrollView.h"
#include "toolkit/TextField.h"
#include "toolkit/ViewController.h"

#include <array>

struct StudyPlan;

// The smallest group size step (solving for power): up to four smallest group sizes, typed on a
// digit keypad. Leaving the screen stores the four sizes in the plan; the step is done when at least
// one field holds text.
class SorvexSmallestGroupSizeViewController : public tk::ViewController, public tk::TextFieldDelegate {
    Q_OBJECT
    Q_PROPERTY(tk::ScrollView* scrollerSmallestGroupSize MEMBER scrollerSmallestGroupSize CONSTANT)
    Q_PROPERTY(tk::Button* doneButton MEMBER doneButton CONSTANT)
    Q_PROPERTY(tk::Button* backgroundButton MEMBER backgroundButton CONSTANT)
    Q_PROPERTY(QVariantList smallestGroupSizeTextFieldList READ smallestGroupSizeTextFieldList CONSTANT)
    Q_PROPERTY(QObject* editHint READ editHintObject CONSTANT)
public:
    using tk::ViewController::ViewController;
    // The four size fields as a list, in number order, for the QML that draws one per row.
    QVariantList smallestGroupSizeTextFieldList() const {
        return tk::valueList({sizeFields.begin(), sizeFields.end()});
    }

    StudyPlan* plan = nullptr;
    tk::ScrollView* scrollerSmallestGroupSize = nullptr;
    // The size fields "smallestGroupSizeTextField1" to "...4" in number order: field i is result slot i.
    std::array<tk::TextField*, StudyPlan::slotCount> sizeFields{};
    // The two controls that put the keypad away: a "Done" button and a tap on the background.
    tk::Button* doneButton = nullptr;
    tk::Button* backgroundButton = nullptr;
    // The reason of the last refused keystroke, shown under its field for a while.
    entrysteps::EditHint* editHint = nullptr;
    QObject* editHintObject() const { return editHint; }
    // What a size typed in a field gives the groups of the design ("groups of 20 and 30, N = 50").
    Q_INVOKABLE QString groupSizesLine(const QString& sizeText) const;
    // The scrolled area.
    static constexpr QSizeF contentSize{320, 850};

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The length rule, for every edit of the four fields.
    bool textFieldShouldChangeCharactersInRangeReplacementString(tk::TextField* field, tk::Range range,
                                                                 const QString& replacement) override;
    // Ends editing of the four fields so that the keypad goes away.
    void dismissKeyboard(QObject* sender);
};
