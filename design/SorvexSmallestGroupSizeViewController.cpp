#include "SorvexSmallestGroupSizeViewController.h"

#include "EntryStepRules.h"

#include "state/DesignState.h"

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

    tk::TextField** fields[] = {&smallestGroupSizeTextField1, &smallestGroupSizeTextField2,
                                &smallestGroupSizeTextField3, &smallestGroupSizeTextField4};
    for (int i = 0; i < 4; ++i) {
        const QString number = QString::number(i + 1);
        auto* field = new tk::TextField(root);
        field->setObjectName(QStringLiteral("smallestGroupSizeTextField") + number);
        field->setAccessibilityLabel(QStringLiteral("Smallest group size ") + number);
        scrollerSmallestGroupSize->addSubview(field);
        *fields[i] = field;
    }

    doneButton = new tk::Button(root);
    doneButton->setObjectName(QStringLiteral("doneButton"));
    doneButton->setTitleForState(QStringLiteral("Done"));
    scrollerSmallestGroupSize->addSubview(doneButton);
    for (tk::Button* b : {doneButton, backgroundButton})
        b->addTarget(this, tk::ControlEvent::TouchUpInside, [this](tk::Control* s) { dismissKeyboard(s); });
}

void SorvexSmallestGroupSizeViewController::viewDidLoad() {
    appDelegate = DesignState::shared();
    scrollerSmallestGroupSize->setScrollEnabled(true);
    scrollerSmallestGroupSize->setContentSize(QSizeF(320, 850));
    // A digit keypad; the length and character rules hold for typing and pasting alike.
    for (tk::TextField* field : {smallestGroupSizeTextField1, smallestGroupSizeTextField2,
                                 smallestGroupSizeTextField3, smallestGroupSizeTextField4}) {
        field->setKeyboardType(tk::KeyboardType::NumberPad);
        field->setDelegate(this);
    }
    tk::ViewController::viewDidLoad();
}

void SorvexSmallestGroupSizeViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(DesignState::productIcon));
    smallestGroupSizeTextField1->setText(appDelegate->smallestGroupSize);
    smallestGroupSizeTextField2->setText(appDelegate->sampleSizeResult2);
    smallestGroupSizeTextField3->setText(appDelegate->sampleSizeResult3);
    smallestGroupSizeTextField4->setText(appDelegate->sampleSizeResult4);
    status = appDelegate->smallestGroupSizeStatus;
}

void SorvexSmallestGroupSizeViewController::viewWillDisappear(bool) {
    DesignState& s = *appDelegate;
    s.smallestGroupSize = smallestGroupSizeTextField1->text();
    s.sampleSizeResult2 = smallestGroupSizeTextField2->text();
    s.sampleSizeResult3 = smallestGroupSizeTextField3->text();
    s.sampleSizeResult4 = smallestGroupSizeTextField4->text();
    s.sampleSizeResults[0] = s.smallestGroupSize;
    s.sampleSizeResults[1] = s.sampleSizeResult2;
    s.sampleSizeResults[2] = s.sampleSizeResult3;
    s.sampleSizeResults[3] = s.sampleSizeResult4;
    const bool anyFilled = !s.smallestGroupSize.isEmpty() || !s.sampleSizeResult2.isEmpty() ||
                           !s.sampleSizeResult3.isEmpty() || !s.sampleSizeResult4.isEmpty();
    const entrysteps::StatusChange change =
        entrysteps::statusForValues(s.smallestGroupSizeStatus, anyFilled, s.progressValue);
    status = change.status;
    s.progressValue = change.progress;
    s.smallestGroupSizeStatus = status;
}

bool SorvexSmallestGroupSizeViewController::textFieldShouldChangeCharactersInRangeReplacementString(
    tk::TextField* field, tk::Range range, const QString& replacement) {
    return entrysteps::acceptsEdit(field->text(), range, replacement, entrysteps::FieldKind::GroupSize);
}

void SorvexSmallestGroupSizeViewController::dismissKeyboard(QObject*) {
    smallestGroupSizeTextField1->resignFirstResponder();
    smallestGroupSizeTextField2->resignFirstResponder();
    smallestGroupSizeTextField3->resignFirstResponder();
    smallestGroupSizeTextField4->resignFirstResponder();
}
