// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StudyPlan.h"

#include <QString>
#include <QVector>

#include <optional>

// The steps of the design overview, one table per kind of design: each row's title, screen, whether it
// is listed, whether it waits for the number of groups, and when it is done. The overview shows the
// listed rows in table order and reads its icons, values, progress and Calculate from them. A new step
// is one row in each table that lists it (and its screen).
namespace designsteps {

enum class Step {
    SolvingFor,
    TypeIError,
    NumberOfGroups,
    RelativeGroupSize,
    SmallestGroupSize,
    Power, // the nominal power step, listed when solving for sample size
    MeansAndVariances,
    Covariate, // optional: the analysis may adjust for covariates
};

struct StepRow {
    Step step;
    QString title;
    // The storyboard identifier of the step's screen.
    QString screen;
    bool listed;
    // Opening it before the number of groups is chosen shows "Please Select Number of Groups First".
    bool needsGroupsFirst;
    // Its screen always leaves a value when it closes, so the overview counts it from the tap on.
    bool doneWhenOpened;
    // It counts in the progress and for Calculate; an optional step is listed without counting.
    bool counted;
    bool (*done)(const StudyPlan&);
    // What its row shows beside the title.
    QString (*value)(const StudyPlan&);
};

// The table of a kind of design, listed and unlisted rows in order. A design not yet solving for
// anything uses the power design's table.
const QVector<StepRow>& table(SolvingFor solvingFor);
// The listed rows, in the overview's row order.
QVector<StepRow> listedSteps(SolvingFor solvingFor);
// The listed row at an overview row, or none.
std::optional<StepRow> stepAt(SolvingFor solvingFor, int row);

// Steps done of the steps listed that count; the step just opened counts when its screen always leaves a
// value.
struct Progress {
    int done = 0;
    int listed = 0;
    bool complete() const { return listed > 0 && done >= listed; }
    // Each step adds 100 / listed rounded up to a whole percent (17 of six), and the last one fills it up.
    int percent() const;
    // The bar's value, 0 to 1.
    float bar() const { return float(percent()) / 100.0f; }
};
Progress progressOf(const StudyPlan& plan, std::optional<Step> opened = std::nullopt);

// "17%  Complete".
QString progressText(const Progress& progress);

// The Covariate row's value until the step is used.
inline const QString noCovariate = QStringLiteral("None");

inline const QString completeIcon = QStringLiteral("complete_icon.png");
inline const QString incompleteIcon = QStringLiteral("incomplete_icon.png");

} // namespace designsteps
