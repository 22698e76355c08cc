// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignSteps.h"

namespace designsteps {

namespace {

// A step with a status shows nothing until entered, then "Incomplete" until done.
QString status(bool done, bool entered) {
    return done ? plantext::complete : entered ? plantext::incomplete : QString();
}

bool solvingForDone(const StudyPlan& p) {
    return p.solvingFor != SolvingFor::None;
}
QString solvingForValue(const StudyPlan& p) {
    return p.solvingForText();
}
bool alphaDone(const StudyPlan& p) {
    return !p.alpha.isEmpty();
}
QString alphaValue(const StudyPlan& p) {
    return p.alpha.text;
}
bool groupsDone(const StudyPlan& p) {
    return p.groupCount > 0;
}
QString groupsValue(const StudyPlan& p) {
    return p.groupCount > 0 ? QString::number(p.groupCount) : QString();
}
bool relativeDone(const StudyPlan& p) {
    return p.relativeSizesEntered;
}
QString relativeValue(const StudyPlan& p) {
    return p.relativeSizesEntered ? p.relativeSizesSummary() : QString();
}
bool smallestDone(const StudyPlan& p) {
    return p.anySmallestGroupSize();
}
QString smallestValue(const StudyPlan& p) {
    return status(smallestDone(p), p.smallestGroupSizesEntered);
}
bool targetsDone(const StudyPlan& p) {
    return p.anyTarget();
}
QString targetsValue(const StudyPlan& p) {
    return status(targetsDone(p), p.targetsEntered);
}
bool meansDone(const StudyPlan& p) {
    return p.meansAndVarianceComplete();
}
QString meansValue(const StudyPlan& p) {
    // Done with a variance for each group, the row names the test it is for: the row's tick already says
    // it is complete, and the row has no room for both.
    if (meansDone(p) && p.variancePerGroup()) return statisticalTest(p.test).shortName;
    return status(meansDone(p), p.meansEntered);
}

// The optional step is never incomplete: no covariate is an answer too.
bool covariateDone(const StudyPlan&) {
    return true;
}
QString covariateValue(const StudyPlan& p) {
    if (!p.hasCovariates()) return noCovariate;
    return QStringLiteral("%1, R² = %2").arg(p.covariateCount).arg(p.covariateRSquaredText());
}

StepRow row(Step step, const char* title, const char* screen, bool listed, bool needsGroupsFirst,
            bool doneWhenOpened, bool (*done)(const StudyPlan&), QString (*value)(const StudyPlan&),
            bool counted = true) {
    return {step,
            QString::fromLatin1(title),
            QString::fromLatin1(screen),
            listed,
            needsGroupsFirst,
            doneWhenOpened,
            counted,
            done,
            value};
}

const StepRow solvingForRow = row(Step::SolvingFor, "Solving For", "designSolvingForViewController", true,
                                  false, true, &solvingForDone, &solvingForValue);
const StepRow typeIErrorRow =
    row(Step::TypeIError, "Type I Error", "designTypeIErrorRate", true, false, true, &alphaDone, &alphaValue);
const StepRow numberOfGroupsRow = row(Step::NumberOfGroups, "Number of Groups", "designNumberOfGroups", true,
                                      false, true, &groupsDone, &groupsValue);
const StepRow relativeGroupSizeRow =
    row(Step::RelativeGroupSize, "Relative Group Size", "relativeSizeViewController", true, true, true,
        &relativeDone, &relativeValue);
const StepRow meansAndVariancesRow =
    row(Step::MeansAndVariances, "Means and Variances", "designMeansAndVariance", true, true, false,
        &meansDone, &meansValue);

const StepRow covariateRow = row(Step::Covariate, "Covariate", "designCovariate", true, false, false,
                                 &covariateDone, &covariateValue, false);

StepRow smallestGroupSizeRow(bool listed) {
    return row(Step::SmallestGroupSize, "Smallest Group Size", "designSmallestGroupSize", listed, false,
               false, &smallestDone, &smallestValue);
}
StepRow nominalPowerRow(bool listed) {
    return row(Step::Power, "Power", "powerViewController", listed, false, false, &targetsDone,
               &targetsValue);
}

} // namespace

const QVector<StepRow>& table(SolvingFor solvingFor) {
    static const QVector<StepRow> power = {solvingForRow,
                                           typeIErrorRow,
                                           numberOfGroupsRow,
                                           relativeGroupSizeRow,
                                           smallestGroupSizeRow(true),
                                           nominalPowerRow(false),
                                           meansAndVariancesRow,
                                           covariateRow};
    static const QVector<StepRow> sampleSize = {
        solvingForRow,        nominalPowerRow(true),       typeIErrorRow,        numberOfGroupsRow,
        relativeGroupSizeRow, smallestGroupSizeRow(false), meansAndVariancesRow, covariateRow};
    return solvingFor == SolvingFor::SampleSize ? sampleSize : power;
}

QVector<StepRow> listedSteps(SolvingFor solvingFor) {
    QVector<StepRow> out;
    for (const StepRow& r : table(solvingFor))
        if (r.listed) out << r;
    return out;
}

std::optional<StepRow> stepAt(SolvingFor solvingFor, int row) {
    const QVector<StepRow> rows = listedSteps(solvingFor);
    if (row < 0 || row >= rows.size()) return std::nullopt;
    return rows[row];
}

int Progress::percent() const {
    if (listed <= 0) return 0;
    if (done >= listed) return 100;
    const int share = (100 + listed - 1) / listed;
    return done * share;
}

Progress progressOf(const StudyPlan& plan, std::optional<Step> opened) {
    Progress p;
    for (const StepRow& r : listedSteps(plan.solvingFor)) {
        if (!r.counted) continue;
        ++p.listed;
        if (r.done(plan) || (opened == r.step && r.doneWhenOpened)) ++p.done;
    }
    return p;
}

QString progressText(const Progress& progress) {
    return QStringLiteral("%1%  Complete").arg(progress.percent());
}

} // namespace designsteps
