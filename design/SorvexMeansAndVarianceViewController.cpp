#include "SorvexMeansAndVarianceViewController.h"

#include "EntryStepRules.h"

#include "state/DesignState.h"

#include "toolkit/ImageView.h"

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

    tk::Label** captions[] = {&groupLabel1, &groupLabel2, &groupLabel3, &groupLabel4, &groupLabel5,
                              &groupLabel6, &groupLabel7, &groupLabel8, &groupLabel9, &groupLabel10};
    tk::TextField** means[] = {&meanGroup1, &meanGroup2, &meanGroup3, &meanGroup4, &meanGroup5,
                               &meanGroup6, &meanGroup7, &meanGroup8, &meanGroup9, &meanGroup10};
    tk::TextField** variances[] = {&varianceGroup1, &varianceGroup2, &varianceGroup3, &varianceGroup4,
                                   &varianceGroup5, &varianceGroup6, &varianceGroup7, &varianceGroup8,
                                   &varianceGroup9, &varianceGroup10};
    for (int i = 0; i < 10; ++i) {
        const QString number = QString::number(i + 1);
        auto* caption = new tk::Label(root);
        caption->setObjectName(QStringLiteral("groupLabel") + number);
        caption->setText(QStringLiteral("Group ") + number);
        meansVarianceScroll->addSubview(caption);
        *captions[i] = caption;

        auto* mean = new tk::TextField(root);
        mean->setObjectName(QStringLiteral("meanGroup") + number);
        mean->setAccessibilityLabel(QStringLiteral("Mean of group ") + number);
        meansVarianceScroll->addSubview(mean);
        *means[i] = mean;
    }
    varianceLabel = new tk::Label(root);
    varianceLabel->setObjectName(QStringLiteral("varianceLabel"));
    varianceLabel->setText(QStringLiteral("Variance (all groups)"));
    meansVarianceScroll->addSubview(varianceLabel);
    for (int i = 0; i < 10; ++i) {
        const QString number = QString::number(i + 1);
        auto* variance = new tk::TextField(root);
        variance->setObjectName(QStringLiteral("varianceGroup") + number);
        variance->setAccessibilityLabel(i == 0 ? QStringLiteral("Variance")
                                               : QStringLiteral("Variance ") + number);
        meansVarianceScroll->addSubview(variance);
        *variances[i] = variance;
    }

    doneButton = new tk::Button(root);
    doneButton->setObjectName(QStringLiteral("doneButton"));
    doneButton->setTitleForState(QStringLiteral("Done"));
    meansVarianceScroll->addSubview(doneButton);
    for (tk::Button* b : {doneButton, backgroundButton})
        b->addTarget(this, tk::ControlEvent::TouchUpInside, [this](tk::Control* s) { keyBoardDismiss(s); });
}

void SorvexMeansAndVarianceViewController::viewDidLoad() {
    appDelegate = DesignState::shared();
    meansVarianceScroll->setScrollEnabled(true);
    meansVarianceScroll->setContentSize(QSizeF(320, 1200));
    for (tk::TextField* field : {meanGroup1, meanGroup2, meanGroup3, meanGroup4, meanGroup5, meanGroup6,
                                 meanGroup7, meanGroup8, meanGroup9, meanGroup10, varianceGroup1})
        field->setDelegate(this);
    groupsArray = {groupLabel1, groupLabel2, groupLabel3, groupLabel4, groupLabel5,
                   groupLabel6, groupLabel7, groupLabel8, groupLabel9, groupLabel10};
    meansArray = {meanGroup1, meanGroup2, meanGroup3, meanGroup4, meanGroup5,
                  meanGroup6, meanGroup7, meanGroup8, meanGroup9, meanGroup10};
    varianceArray = {varianceGroup1, varianceGroup2, varianceGroup3, varianceGroup4, varianceGroup5,
                     varianceGroup6, varianceGroup7, varianceGroup8, varianceGroup9, varianceGroup10};
    // A decimal keypad: digits and a decimal separator, a point or a comma whatever the locale, and
    // a minus in front of a mean (a mean may be negative, a variance cannot). The length and
    // character rules hold for typing and pasting alike.
    for (tk::TextField* field : meansArray)
        field->setKeyboardType(tk::KeyboardType::DecimalPad);
    for (tk::TextField* field : varianceArray)
        field->setKeyboardType(tk::KeyboardType::DecimalPad);
    const int n = entrysteps::groupCount(appDelegate->numberOfGroups);
    for (int i = 1; i < 10; ++i)
        varianceArray[i]->setHidden(true);
    for (int i = n; i < 10; ++i) {
        meansArray[i]->setHidden(true);
        groupsArray[i]->setHidden(true);
    }
    meansAndVariance = entrysteps::incomplete;
    tk::ViewController::viewDidLoad();
}

void SorvexMeansAndVarianceViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(DesignState::productIcon));
    const int n = entrysteps::groupCount(appDelegate->numberOfGroups);
    varianceGroup1->setText(appDelegate->varianceOfGroups[0]);
    for (int i = 0; i < n; ++i)
        meansArray[i]->setText(appDelegate->meanOfGroups[i]);
    updateStatus(n);
}

void SorvexMeansAndVarianceViewController::viewWillDisappear(bool) {
    const int n = entrysteps::groupCount(appDelegate->numberOfGroups);
    appDelegate->varianceOfGroups[0] = varianceGroup1->text();
    for (int i = 0; i < n; ++i)
        appDelegate->meanOfGroups[i] = meansArray[i]->text();
    updateStatus(n);
}

bool SorvexMeansAndVarianceViewController::valuesComplete(int groups) const {
    for (int i = 0; i < groups; ++i)
        if (appDelegate->meanOfGroups[i].isEmpty()) return false;
    return !appDelegate->varianceOfGroups[0].isEmpty();
}

void SorvexMeansAndVarianceViewController::updateStatus(int groups) {
    // Appearing and leaving follow the same table: the share goes with the "Complete" status.
    const entrysteps::StatusChange change = entrysteps::statusForValues(
        appDelegate->meansAndVariance, valuesComplete(groups), appDelegate->progressValue);
    meansAndVariance = change.status;
    appDelegate->progressValue = change.progress;
    appDelegate->meansAndVariance = meansAndVariance;
}

bool SorvexMeansAndVarianceViewController::textFieldShouldChangeCharactersInRangeReplacementString(
    tk::TextField* field, tk::Range range, const QString& replacement) {
    const entrysteps::FieldKind kind =
        field == varianceGroup1 ? entrysteps::FieldKind::Variance : entrysteps::FieldKind::Mean;
    return entrysteps::acceptsEdit(field->text(), range, replacement, kind);
}

void SorvexMeansAndVarianceViewController::keyBoardDismiss(QObject*) {
    for (tk::TextField* field : meansArray)
        field->resignFirstResponder();
    varianceGroup1->resignFirstResponder();
}
