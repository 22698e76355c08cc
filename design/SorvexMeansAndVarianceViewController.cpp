// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexMeansAndVarianceViewController.h"

#include "EntryStepRules.h"

#include "state/StudyPlan.h"

#include "toolkit/ImageView.h"

#include <algorithm>

void SorvexMeansAndVarianceViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    backgroundButton = new tk::Button(root);
    backgroundButton->setObjectName(QStringLiteral("backgroundButton"));
    backgroundButton->setAccessibilityLabel(QStringLiteral("Hide keypad"));
    root->addSubview(backgroundButton);
    meansVarianceScroll = new tk::ScrollView(root);
    meansVarianceScroll->setObjectName(QStringLiteral("meansVarianceScroll"));
    root->addSubview(meansVarianceScroll);

    for (int i = 0; i < StudyPlan::maxGroups; ++i) {
        const QString number = QString::number(i + 1);
        auto* caption = new tk::Label(root);
        caption->setObjectName(QStringLiteral("groupLabel") + number);
        caption->setText(QStringLiteral("Group ") + number);
        meansVarianceScroll->addSubview(caption);
        groupsArray[size_t(i)] = caption;

        auto* mean = new tk::TextField(root);
        mean->setObjectName(QStringLiteral("meanGroup") + number);
        mean->setAccessibilityLabel(QStringLiteral("Mean of group ") + number);
        meansVarianceScroll->addSubview(mean);
        meansArray[size_t(i)] = mean;
    }
    varianceLabel = new tk::Label(root);
    varianceLabel->setObjectName(QStringLiteral("varianceLabel"));
    varianceLabel->setText(QStringLiteral("Variance (all groups)"));
    meansVarianceScroll->addSubview(varianceLabel);
    varianceGroup1 = new tk::TextField(root);
    varianceGroup1->setObjectName(QStringLiteral("varianceGroup1"));
    varianceGroup1->setAccessibilityLabel(QStringLiteral("Variance"));
    meansVarianceScroll->addSubview(varianceGroup1);

    varianceModelControl = new tk::SegmentedControl(root);
    varianceModelControl->setObjectName(QStringLiteral("varianceModelControl"));
    varianceModelControl->setTitles({sameVarianceTitle, varianceForEachGroupTitle});
    varianceModelControl->setAccessibilityLabel(QStringLiteral("Variances"));
    meansVarianceScroll->addSubview(varianceModelControl);
    varianceModelControl->addTarget(this, tk::ControlEvent::ValueChanged,
                                    [this](tk::Control* s) { varianceModelChange(s); });
    for (int i = 0; i < StudyPlan::maxGroups; ++i) {
        const QString number = QString::number(i + 1);
        auto* variance = new tk::TextField(root);
        variance->setObjectName(QStringLiteral("groupVariance") + number);
        variance->setAccessibilityLabel(QStringLiteral("Variance of group ") + number);
        meansVarianceScroll->addSubview(variance);
        groupVarianceArray[size_t(i)] = variance;
    }

    editHint = new entrysteps::EditHint(this);
    readingHints = new entrysteps::ReadingHints(this);
    for (tk::TextField* field : meansArray)
        readingHints->watch(field);
    readingHints->watch(varianceGroup1);
    for (tk::TextField* field : groupVarianceArray)
        readingHints->watch(field);
    doneButton = new tk::Button(root);
    doneButton->setObjectName(QStringLiteral("doneButton"));
    doneButton->setTitleForState(QStringLiteral("Done"));
    meansVarianceScroll->addSubview(doneButton);
    for (tk::Button* b : {doneButton, backgroundButton})
        b->addTarget(this, tk::ControlEvent::TouchUpInside, [this](tk::Control* s) { keyBoardDismiss(s); });
}

void SorvexMeansAndVarianceViewController::viewDidLoad() {
    plan = StudyPlan::shared();
    meansVarianceScroll->setScrollEnabled(true);
    meansVarianceScroll->setContentSize(contentSize);
    for (tk::TextField* field : meansArray)
        field->setDelegate(this);
    varianceGroup1->setDelegate(this);
    for (tk::TextField* field : groupVarianceArray) {
        field->setDelegate(this);
        field->setKeyboardType(tk::KeyboardType::DecimalPad);
    }
    // A decimal keypad: digits and a decimal separator, a point or a comma whatever the locale, and
    // a minus in front of a mean (a mean may be negative, a variance cannot). The length and
    // character rules hold for typing and pasting alike.
    for (tk::TextField* field : meansArray)
        field->setKeyboardType(tk::KeyboardType::DecimalPad);
    varianceGroup1->setKeyboardType(tk::KeyboardType::DecimalPad);
    const int n = plan->groupCount;
    for (int i = n; i < StudyPlan::maxGroups; ++i) {
        meansArray[i]->setHidden(true);
        groupsArray[i]->setHidden(true);
        groupVarianceArray[size_t(i)]->setHidden(true);
    }
    tk::ViewController::viewDidLoad();
}

void SorvexMeansAndVarianceViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(plantext::productIcon));
    varianceGroup1->setText(plan->variance.text);
    for (int i = 0; i < plan->groupCount; ++i) {
        meansArray[i]->setText(plan->means[size_t(i)].text);
        groupVarianceArray[size_t(i)]->setText(plan->groupVariances[size_t(i)].text);
    }
    varianceModelControl->setSelectedSegmentIndex(plan->variancePerGroup() ? varianceForEachGroupSegment
                                                                           : sameVarianceSegment);
    showVarianceFields();
}

void SorvexMeansAndVarianceViewController::viewWillDisappear(bool) {
    editHint->clear();
    plan->variance = WrittenNumber::fromText(varianceGroup1->text());
    for (int i = 0; i < plan->groupCount; ++i) {
        plan->means[size_t(i)] = WrittenNumber::fromText(meansArray[i]->text());
        plan->groupVariances[size_t(i)] = WrittenNumber::fromText(groupVarianceArray[size_t(i)]->text());
    }
    // The choice of variances names the test: the design's own while it takes such variances.
    plan->test = testWithVariances(plan->test, chosenVariancePerGroup());
    plan->meansEntered = true;
}

bool SorvexMeansAndVarianceViewController::chosenVariancePerGroup() const {
    return varianceModelControl->selectedSegmentIndex() == varianceForEachGroupSegment;
}

void SorvexMeansAndVarianceViewController::showVarianceFields() {
    const bool perGroup = chosenVariancePerGroup();
    varianceLabel->setHidden(perGroup);
    varianceGroup1->setHidden(perGroup);
    for (int i = 0; i < plan->groupCount && i < StudyPlan::maxGroups; ++i)
        groupVarianceArray[size_t(i)]->setHidden(!perGroup);
}

void SorvexMeansAndVarianceViewController::varianceModelChange(QObject*) {
    // The field being typed in may be the one that goes: its text stays, the keypad goes.
    keyBoardDismiss(nullptr);
    showVarianceFields();
}

bool SorvexMeansAndVarianceViewController::textFieldShouldChangeCharactersInRangeReplacementString(
    tk::TextField* field, tk::Range range, const QString& replacement) {
    const bool variance =
        field == varianceGroup1 ||
        std::find(groupVarianceArray.begin(), groupVarianceArray.end(), field) != groupVarianceArray.end();
    const entrysteps::FieldKind kind =
        variance ? entrysteps::FieldKind::Variance : entrysteps::FieldKind::Mean;
    const QString reason = entrysteps::refusalReason(field->text(), range, replacement, kind);
    editHint->show(field, reason);
    return reason.isEmpty() && entrysteps::acceptsEdit(field->text(), range, replacement, kind);
}

void SorvexMeansAndVarianceViewController::keyBoardDismiss(QObject*) {
    for (tk::TextField* field : meansArray)
        field->resignFirstResponder();
    varianceGroup1->resignFirstResponder();
    for (tk::TextField* field : groupVarianceArray)
        field->resignFirstResponder();
}
