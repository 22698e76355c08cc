// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RefusedEdit.h"

#include "toolkit/Button.h"
#include "toolkit/ScrollView.h"
#include "toolkit/TextField.h"
#include "toolkit/ViewController.h"

struct StudyPlan;

// The optional Covariate step: the number of covariates the analysis adjusts for (an analysis of
// covariance; none leaves the analysis of variance) and the percent of the within-group variance they
// explain together. Leaving the screen stores both in the plan; the step does not count in the progress.
class SorvexCovariateViewController : public tk::ViewController, public tk::TextFieldDelegate {
    Q_OBJECT
    Q_PROPERTY(tk::ScrollView* scrollerCovariate MEMBER scrollerCovariate CONSTANT)
    Q_PROPERTY(tk::TextField* covariateCountTextField MEMBER covariateCountTextField CONSTANT)
    Q_PROPERTY(tk::TextField* covariatePercentTextField MEMBER covariatePercentTextField CONSTANT)
    Q_PROPERTY(tk::Button* doneButton MEMBER doneButton CONSTANT)
    Q_PROPERTY(QObject* editHint READ editHintObject CONSTANT)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString testNote READ testNote NOTIFY testNoteChanged)
public:
    using tk::ViewController::ViewController;

    static inline const QString countRefusal =
        QStringLiteral("Enter 1 to 5 covariates; leave it empty for none.");
    static inline const QString percentRefusal =
        QStringLiteral("Enter the percent they explain, from 0 to 95.");
    static inline const QString welchNote = QStringLiteral(
        "Covariates need the classic F test: adjusting for them assumes one variance common to all groups. "
        "With a variance for each group (Welch's test) they are not used.");

    StudyPlan* plan = nullptr;
    tk::ScrollView* scrollerCovariate = nullptr;
    tk::TextField* covariateCountTextField = nullptr;
    tk::TextField* covariatePercentTextField = nullptr;
    tk::Button* doneButton = nullptr;
    entrysteps::EditHint* editHint = nullptr;
    QObject* editHintObject() const { return editHint; }
    static constexpr QSizeF contentSize{320, 700};

    // What a covariate is and where the percent comes from, for the screen.
    static QString explanation();
    // Why the step does not apply to the design's test, or empty.
    QString testNote() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool textFieldShouldChangeCharactersInRangeReplacementString(tk::TextField* field, tk::Range range,
                                                                 const QString& replacement) override;
    void dismissKeyboard(QObject* sender);

signals:
    void testNoteChanged();
};
