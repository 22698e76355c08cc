// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RefusedEdit.h"

#include "toolkit/Button.h"
#include "toolkit/Label.h"
#include "toolkit/ScrollView.h"
#include "toolkit/SegmentedControl.h"
#include "toolkit/TextField.h"
#include "toolkit/ViewController.h"

#include <array>

#include "state/StudyPlan.h"

// The means and variance step: one mean per group and either one variance common to all groups (the
// classic F test) or a variance for each group beside its mean (Welch's test), typed on a decimal keypad.
// Leaving the screen stores both kinds of variance in the plan as typed, so that a change of choice loses
// neither; the step is done when every shown mean and variance hold text.
class SorvexMeansAndVarianceViewController : public tk::ViewController, public tk::TextFieldDelegate {
    Q_OBJECT
    Q_PROPERTY(tk::ScrollView* meansVarianceScroll MEMBER meansVarianceScroll CONSTANT)
    Q_PROPERTY(tk::TextField* varianceGroup1 MEMBER varianceGroup1 CONSTANT)
    Q_PROPERTY(tk::Label* varianceLabel MEMBER varianceLabel CONSTANT)
    Q_PROPERTY(tk::SegmentedControl* varianceModelControl MEMBER varianceModelControl CONSTANT)
    Q_PROPERTY(QVariantList groupVarianceList READ groupVarianceList CONSTANT)
    Q_PROPERTY(tk::Button* doneButton MEMBER doneButton CONSTANT)
    Q_PROPERTY(tk::Button* backgroundButton MEMBER backgroundButton CONSTANT)
    Q_PROPERTY(QVariantList groupLabelList READ groupLabelList CONSTANT)
    Q_PROPERTY(QVariantList meanGroupList READ meanGroupList CONSTANT)
    Q_PROPERTY(QObject* editHint READ editHintObject CONSTANT)
    Q_PROPERTY(QObject* readingHints READ readingHintsObject CONSTANT)
public:
    using tk::ViewController::ViewController;
    // The numbered controls as lists, in number order, for the QML that draws one per group.
    QVariantList groupLabelList() const { return tk::valueList({groupsArray.begin(), groupsArray.end()}); }
    QVariantList meanGroupList() const { return tk::valueList({meansArray.begin(), meansArray.end()}); }

    QVariantList groupVarianceList() const {
        QVariantList out;
        for (tk::TextField* field : groupVarianceArray)
            out << QVariant::fromValue(field);
        return out;
    }

    // The choice of variances, by segment.
    static inline const QString sameVarianceTitle = QStringLiteral("Same variance in every group");
    static inline const QString varianceForEachGroupTitle =
        QStringLiteral("A variance for each group (Welch's test)");
    static constexpr int sameVarianceSegment = 0;
    static constexpr int varianceForEachGroupSegment = 1;

    StudyPlan* plan = nullptr;
    tk::ScrollView* meansVarianceScroll = nullptr;
    // The variance shared by all groups (spoken "Variance"); the name is the numbered family's first.
    tk::TextField* varianceGroup1 = nullptr;
    // The caption of the variance field.
    tk::Label* varianceLabel = nullptr;
    // One variance for all groups, or one per group (Welch's test).
    tk::SegmentedControl* varianceModelControl = nullptr;
    // The variance of group 1 to 10, beside its mean, shown for Welch's test ("groupVariance1", ...).
    std::array<tk::TextField*, StudyPlan::maxGroups> groupVarianceArray{};
    // The two controls that put the keypad away: a "Done" button and a tap on the background.
    tk::Button* doneButton = nullptr;
    // The reason of the last refused keystroke, shown under its field for a while.
    entrysteps::EditHint* editHint = nullptr;
    QObject* editHintObject() const { return editHint; }
    // What a mean or variance typed as "1,000" is read as, under its field while its text stays so.
    entrysteps::ReadingHints* readingHints = nullptr;
    QObject* readingHintsObject() const { return readingHints; }
    tk::Button* backgroundButton = nullptr;
    // Row i is group i + 1: its caption ("groupLabel1" on) and its mean ("meanGroup1" on).
    std::array<tk::Label*, StudyPlan::maxGroups> groupsArray{};
    std::array<tk::TextField*, StudyPlan::maxGroups> meansArray{};
    // The scrolled area: ten means, the variance and "Done".
    static constexpr QSizeF contentSize{320, 1200};

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The length rule, for every edit of the mean fields and the variance field.
    bool textFieldShouldChangeCharactersInRangeReplacementString(tk::TextField* field, tk::Range range,
                                                                 const QString& replacement) override;
    // Ends editing of the mean fields and the variance fields so that the keypad goes away.
    void keyBoardDismiss(QObject* sender);
    // Shows the variance fields of the chosen segment; the other fields keep their texts.
    void varianceModelChange(QObject* sender);

private:
    // Whether the chosen segment gives each group a variance of its own.
    bool chosenVariancePerGroup() const;
    void showVarianceFields();
};
