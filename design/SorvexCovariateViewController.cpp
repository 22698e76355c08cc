// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexCovariateViewController.h"

#include "EntryStepRules.h"

#include "state/StudyPlan.h"

#include "toolkit/ImageView.h"

QString SorvexCovariateViewController::explanation() {
    return QStringLiteral(
        "A covariate is a measurement taken before the study, such as the baseline score of the outcome, "
        "that the analysis adjusts for (an analysis of covariance, ANCOVA). It takes its share of the "
        "differences between participants within a group off the error, so the same study has more power. "
        "Enter how many covariates the analysis will use and the percent of the within-group variance of "
        "the outcome they explain together: the squared correlation with the baseline from a pilot study or "
        "a published study, times 100 (a correlation of 0.7 explains 49%). Leave the number empty for none.");
}

QString SorvexCovariateViewController::testNote() const {
    return plan && !statisticalTest(plan->test).takesCovariates ? welchNote : QString();
}

void SorvexCovariateViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    scrollerCovariate = new tk::ScrollView(root);
    scrollerCovariate->setObjectName(QStringLiteral("scrollerCovariate"));
    root->addSubview(scrollerCovariate);
    covariateCountTextField = new tk::TextField(root);
    covariateCountTextField->setObjectName(QStringLiteral("covariateCountTextField"));
    covariateCountTextField->setAccessibilityLabel(QStringLiteral("Number of covariates"));
    scrollerCovariate->addSubview(covariateCountTextField);
    covariatePercentTextField = new tk::TextField(root);
    covariatePercentTextField->setObjectName(QStringLiteral("covariatePercentTextField"));
    covariatePercentTextField->setAccessibilityLabel(
        QStringLiteral("Percent of within-group variance explained"));
    scrollerCovariate->addSubview(covariatePercentTextField);
    editHint = new entrysteps::EditHint(this);
    doneButton = new tk::Button(root);
    doneButton->setObjectName(QStringLiteral("doneButton"));
    doneButton->setTitleForState(QStringLiteral("Done"));
    scrollerCovariate->addSubview(doneButton);
    doneButton->addTarget(this, tk::ControlEvent::TouchUpInside,
                          [this](tk::Control* s) { dismissKeyboard(s); });
}

void SorvexCovariateViewController::viewDidLoad() {
    plan = StudyPlan::shared();
    scrollerCovariate->setScrollEnabled(true);
    scrollerCovariate->setContentSize(contentSize);
    covariateCountTextField->setKeyboardType(tk::KeyboardType::NumberPad);
    covariatePercentTextField->setKeyboardType(tk::KeyboardType::DecimalPad);
    for (tk::TextField* field : {covariateCountTextField, covariatePercentTextField})
        field->setDelegate(this);
    tk::ViewController::viewDidLoad();
}

void SorvexCovariateViewController::viewWillAppear(bool) {
    navigationItem()->setRightBarButtonItem(new tk::ImageView(plantext::productIcon));
    covariateCountTextField->setText(plan->covariateCount > 0 ? QString::number(plan->covariateCount)
                                                              : QString());
    covariatePercentTextField->setText(plan->covariatePercent.text);
    emit testNoteChanged();
}

void SorvexCovariateViewController::viewWillDisappear(bool) {
    plan->covariateCount = covariateCountTextField->text().toInt();
    plan->covariatePercent = WrittenNumber::fromText(covariatePercentTextField->text());
    editHint->clear();
}

bool SorvexCovariateViewController::textFieldShouldChangeCharactersInRangeReplacementString(
    tk::TextField* field, tk::Range range, const QString& replacement) {
    QString next = field->text();
    next.replace(int(range.location), int(range.length), replacement);
    bool accepted;
    if (field == covariateCountTextField) {
        // One digit, 0 to 5 (0 and empty: none).
        accepted = next.isEmpty() ||
                   (next.size() == 1 && next[0] >= QLatin1Char('0') && next[0] <= QLatin1Char('5'));
        editHint->show(field, accepted ? QString() : countRefusal);
        return accepted;
    }
    const QString reason =
        entrysteps::refusalReason(field->text(), range, replacement, entrysteps::FieldKind::Variance);
    const std::optional<double> value = WrittenNumber::fromText(next).value;
    accepted = reason.isEmpty() &&
               entrysteps::acceptsEdit(field->text(), range, replacement, entrysteps::FieldKind::Variance) &&
               (!value || *value <= StudyPlan::maxCovariatePercent);
    editHint->show(field, !reason.isEmpty() ? reason : accepted ? QString() : percentRefusal);
    return accepted;
}

void SorvexCovariateViewController::dismissKeyboard(QObject*) {
    for (tk::TextField* field : {covariateCountTextField, covariatePercentTextField})
        field->resignFirstResponder();
}
