// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexSmallestGroupSizeViewController.h"

#include "EntryStepRules.h"

#include "state/StudyPlan.h"

#include "toolkit/ImageView.h"

void SorvexSmallestGroupSizeViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    backgroundButton = new tk::Button(root);
    backgroundButton->setObjectName(QStringLiteral("backgroundButton"));
    backgroundButton->setAccessibilityLabel(QStringLiteral("Hide keypad"));
    root->addSubview(backgroundButton);
    scrollerSmallestGroupSize = new tk::ScrollView(root);
    scrollerSmallestGroupSize->setObjectName(QStringLiteral("scrollerSmallestGroupSize"));
    root->addSubview(scrollerSmallestGroupSize);

    for (int i = 0; i < StudyPlan::slotCount; ++i) {
        const QString number = QString::number(i + 1);
        auto* field = new tk::TextField(root);
        field->setObjectName(QStringLiteral("smallestGroupSizeTextField") + number);
        field->setAccessibilityLabel(QStringLiteral("Smallest group size ") + number);
        scrollerSmallestGroupSize->addSubview(field);
        sizeFields[size_t(i)] = field;
    }

    editHint = new entrysteps::EditHint(this);
    doneButton = new tk::Button(root);
    doneButton->setObjectName(QStringLiteral("doneButton"));
    doneButton->setTitleForState(QStringLiteral("Done"));
    scrollerSmallestGroupSize->addSubview(doneButton);
    for (tk::Button* b : {doneButton, backgroundButton})
        b->addTarget(this, tk::ControlEvent::TouchUpInside, [this](tk::Control* s) { dismissKeyboard(s); });
}

void SorvexSmallestGroupSizeViewController::viewDidLoad() {
    plan = StudyPlan::shared();
    scrollerSmallestGroupSize->setScrollEnabled(true);
    scrollerSmallestGroupSize->setContentSize(contentSize);
    // A digit keypad; the length and character rules hold for typing and pasting alike.
    for (tk::TextField* field : sizeFields) {
        field->setKeyboardType(tk::KeyboardType::NumberPad);
        field->setDelegate(this);
    }
    tk::ViewController::viewDidLoad();
}

void SorvexSmallestGroupSizeViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(plantext::productIcon));
    for (size_t i = 0; i < sizeFields.size(); ++i)
        sizeFields[i]->setText(plan->smallestGroupSizes[i].text);
}

void SorvexSmallestGroupSizeViewController::viewWillDisappear(bool) {
    for (size_t i = 0; i < sizeFields.size(); ++i)
        plan->smallestGroupSizes[i] = WrittenNumber::fromText(sizeFields[i]->text());
    plan->smallestGroupSizesEntered = true;
    editHint->clear();
}

bool SorvexSmallestGroupSizeViewController::textFieldShouldChangeCharactersInRangeReplacementString(
    tk::TextField* field, tk::Range range, const QString& replacement) {
    const QString reason =
        entrysteps::refusalReason(field->text(), range, replacement, entrysteps::FieldKind::GroupSize);
    editHint->show(field, reason);
    return reason.isEmpty() &&
           entrysteps::acceptsEdit(field->text(), range, replacement, entrysteps::FieldKind::GroupSize);
}

QString SorvexSmallestGroupSizeViewController::groupSizesLine(const QString& sizeText) const {
    return plan ? entrysteps::groupSizesLine(sizeText, plan->groupCount, plan->relativeSizes) : QString();
}

void SorvexSmallestGroupSizeViewController::dismissKeyboard(QObject*) {
    for (tk::TextField* field : sizeFields)
        field->resignFirstResponder();
}
