// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlanReport.h"

#include "PlannedContrasts.h"

#include "PowerCurve.h"
#include "PowerCurvePainter.h"
#include "ResultCellText.h"
#include "ResultsExport.h"
#include "TestNames.h"

#include "state/StudyPlan.h"

#include <algorithm>

namespace PlanReport {

namespace {

QStringList meanTexts(const StudyPlan& plan) {
    QStringList out;
    for (int i = 0; i < plan.groupCount; ++i)
        out << plan.means[size_t(i)].text;
    return out;
}

QStringList varianceTexts(const StudyPlan& plan) {
    if (!plan.variancePerGroup()) return {plan.variance.text};
    QStringList out;
    for (int i = 0; i < plan.groupCount; ++i)
        out << plan.groupVariances[size_t(i)].text;
    return out;
}

// The results table's filled rows with the further answers as columns; a column whose answer no row has
// is left out.
Table resultsTable(const StudyPlan& plan, const ResultAnswers::Part& answers) {
    Table t;
    t.caption = TestNames::resultsHeading(plan);
    const bool sampleSize = plan.resultsSolvedFor == SolvingFor::SampleSize;
    const auto any = [&answers](auto has) {
        return std::any_of(answers.rows.begin(), answers.rows.end(), has);
    };
    const bool dropout = any([](const ResultAnswers::RowAnswer& a) { return a.dropoutPercent >= 0; });
    const bool sensitivity = any([](const ResultAnswers::RowAnswer& a) { return !!a.sensitivity; });
    const bool pairwise = any([](const ResultAnswers::RowAnswer& a) { return a.pairwiseAnswered; });
    const bool allPairs = any([](const ResultAnswers::RowAnswer& a) { return a.allPairsAsked; });
    t.header = {QStringLiteral("Power"), QStringLiteral("Sample Size")};
    if (sampleSize) t.header << QStringLiteral("Actual power");
    t.header << QStringLiteral("Per group");
    if (dropout) t.header << QStringLiteral("Recruit (%1% dropout)").arg(answers.rows.first().dropoutPercent);
    // The smallest effect is detected with the row's target, or (solving for power) with 0.80 at every row.
    if (sensitivity)
        t.header << (sampleSize ? QStringLiteral("Smallest f at target")
                                : QStringLiteral("Smallest f at power %1")
                                      .arg(std::find_if(answers.rows.begin(), answers.rows.end(),
                                                        [](const ResultAnswers::RowAnswer& a) {
                                                            return !!a.sensitivity;
                                                        })
                                               ->sensitivityTarget));
    if (pairwise) t.header << QStringLiteral("Weakest pair (alpha %1)").arg(answers.comparisonAlpha);
    if (allPairs) t.header << QStringLiteral("Every pair at target");
    for (const ResultAnswers::RowAnswer& a : answers.rows) {
        const std::optional<ResultRecord>& record = plan.results[size_t(a.row.tableRow - 1)];
        // The power the design reaches reads as in the lines and the paragraph ("above 0.999"); solving
        // for sample size, the first column is the target, as the screen's table shows it.
        QStringList cells{sampleSize ? powerCellText(record, plan.resultsSolvedFor) : powerText(a.row.power),
                          sampleSizeCellText(record)};
        if (sampleSize) cells << powerText(a.row.power);
        cells << sizeListText(a.row.groupSizes);
        if (dropout)
            cells << QStringLiteral("%1 (%2 in all)").arg(sizeListText(a.recruit)).arg(sizeTotal(a.recruit));
        if (sensitivity)
            cells << (a.sensitivity ? QString::number(a.sensitivity->effectSizeF, 'f', 3) : QString());
        if (pairwise)
            cells << (a.weakestPair ? QStringLiteral("%1 vs %2: %3")
                                          .arg(a.weakestPair->first)
                                          .arg(a.weakestPair->second)
                                          .arg(powerText(a.weakestPair->power))
                      : a.pairwiseAnswered ? QStringLiteral("means all equal")
                                           : QString());
        if (allPairs)
            cells << (!a.allPairsAsked  ? QString()
                      : a.allPairsTotal ? QStringLiteral("N = %1").arg(*a.allPairsTotal)
                                        : QStringLiteral("none within the limit"));
        t.rows << cells;
    }
    return t;
}

} // namespace

QString applicationVersion() {
    return QStringLiteral(SORVEX_VERSION);
}

Justification::Input justificationInput(const StudyPlan& plan, const ResultAnswers::Part& answers) {
    Justification::Input in;
    // The test the results' powers are for.
    in.test = TestNames::resultsTest(plan);
    in.covariates = TestNames::covariatesOf(plan);
    in.solvingForSampleSize = plan.resultsSolvedFor == SolvingFor::SampleSize;
    in.alpha = plan.alpha.text;
    for (int i = 0; i < plan.groupCount; ++i)
        in.relativeSizes << plan.relativeSizes[size_t(i)];
    in.means = meanTexts(plan);
    in.variances = varianceTexts(plan);
    // Cohen's f is the effect size of a test with one common variance: no one number gives Welch's power.
    if (statisticalTest(in.test).hasCohensF) in.cohensF = plan.cohensF();
    if (plan.dropoutPercent && *plan.dropoutPercent > 0) in.dropoutPercent = *plan.dropoutPercent;
    in.effectSizeSource = plan.effectSizeSource;
    in.comparisonAlpha = answers.comparisonAlpha;
    // The rows the table and the curve show, with the power and the answers as the service gave them.
    for (const ResultAnswers::RowAnswer& a : answers.rows) {
        Justification::Row row;
        row.total = a.row.total;
        row.groupSizes = a.row.groupSizes;
        row.target = a.row.target.isEmpty() ? QString() : targetText(a.row.target);
        if (const std::optional<ResultRecord>& record = plan.results[size_t(a.row.tableRow - 1)])
            row.power = record->actualPower.text;
        if (in.dropoutPercent)
            row.recruitPerGroup = Justification::recruited(row.groupSizes, *in.dropoutPercent);
        if (a.sensitivity) {
            row.sensitivityTarget = a.sensitivityTarget;
            row.smallestF = a.sensitivity->effectSizeF;
            row.smallestScale = a.sensitivity->meanDifferenceScale;
        }
        if (a.weakestPair) {
            row.weakestFirst = a.weakestPair->first;
            row.weakestSecond = a.weakestPair->second;
            row.weakestPower = a.weakestPair->power;
        }
        in.rows << row;
    }
    in.applicationName = applicationName;
    in.applicationVersion = applicationVersion();
    return in;
}

Justification::Input justificationInput(const StudyPlan& plan) {
    return justificationInput(plan, ResultAnswers::partOf(plan));
}

QString justificationParagraph(const StudyPlan& plan) {
    const Justification::Input in = justificationInput(plan);
    return in.rows.isEmpty() ? QString() : Justification::paragraph(in);
}

QStringList designLines(const StudyPlan& plan) {
    QStringList relative;
    for (int i = 0; i < plan.groupCount; ++i)
        relative << QString::number(plan.relativeSizes[size_t(i)]);
    const QStringList variances = varianceTexts(plan);
    // A calculation adjusted for covariates names the analysis it computed, as the results' heading does.
    const QString covariates = TestNames::covariatesOf(plan);
    QStringList out{
        QStringLiteral("Solving for: %1").arg(plan.solvingForText()),
        QStringLiteral("Test: %1")
            .arg(covariates.isEmpty() ? statisticalTest(plan.test).name : TestNames::ancovaName(covariates)),
        QStringLiteral("Type I error rate: %1").arg(plan.alpha.text),
        QStringLiteral("Number of groups: %1").arg(plan.groupCount),
        QStringLiteral("Relative group sizes: %1").arg(relative.join(QStringLiteral(", "))),
        QStringLiteral("Means: %1").arg(meanTexts(plan).join(QStringLiteral("; "))),
        variances.size() == 1 ? QStringLiteral("Variance: %1").arg(variances.first())
                              : QStringLiteral("Variances: %1").arg(variances.join(QStringLiteral("; ")))};
    if (plan.dropoutPercent) out << QStringLiteral("Expected dropout: %1%").arg(*plan.dropoutPercent);
    return out;
}

QStringList Report::textLines() const {
    QStringList out;
    if (!studyTitle.isEmpty()) out << studyTitleLine.arg(studyTitle);
    out << lines;
    for (const Section& section : sections) {
        out << section.heading << section.lines;
        if (section.lines.isEmpty() && !section.table.isEmpty()) {
            out << section.table.header.join(QStringLiteral(", "));
            for (const QStringList& row : section.table.rows)
                out << row.join(QStringLiteral(", "));
        }
    }
    return out;
}

Report report(const StudyPlan& plan, const PowerCurve* curve, const ResultAnswers* answers,
              const QDateTime& created) {
    const ResultAnswers::Part part = answers ? answers->part() : ResultAnswers::partOf(plan);
    Report r;
    r.studyTitle = plan.studyTitle.trimmed();
    r.designLines = designLines(plan);
    r.results = resultsTable(plan, part);
    // The lines under the curve in the screen's order, and those of them that are not a row's.
    QStringList curveLines;
    if (curve && !curve->typeIErrorWarning().isEmpty()) curveLines << curve->typeIErrorWarning();
    if (curve && !curve->effectSizeLineText().isEmpty()) curveLines << curve->effectSizeLineText();
    r.lines = part.rowLines + curveLines + part.pairsLines;
    r.notes = curveLines + part.unavailableLines;
    r.pairs.caption = part.pairsCaption;
    r.pairs.header = part.pairsHeader;
    r.pairs.rows = part.pairsRows;
    if (curve && curve->isShown())
        r.drawCurve = [curve](QPainter& p, const QSizeF& size) { PowerCurvePainter::paint(p, *curve, size); };
    else
        r.curveMissingText = PowerCurve::notAvailableText;
    // The planned contrasts, once their powers are there.
    if (const QStringList contrastLines = PlannedContrasts::linesOf(plan); !contrastLines.isEmpty()) {
        Section contrasts;
        contrasts.heading = PlannedContrasts::heading;
        contrasts.lines = contrastLines;
        contrasts.table.caption = PlannedContrasts::captionOf(plan);
        contrasts.table.header = PlannedContrasts::headerOf(plan);
        contrasts.table.rows = PlannedContrasts::rowsOf(plan);
        contrasts.tableNotes = {PlannedContrasts::coefficientsLineOf(plan)};
        r.sections << contrasts;
    }
    const Justification::Input in = justificationInput(plan, part);
    r.justification = in.rows.isEmpty() ? QString() : Justification::paragraph(in);
    r.created = created;
    r.applicationName = applicationName;
    r.applicationVersion = applicationVersion();
    r.designDocumentName = ResultsExport::designDocumentFileName;
    r.designDocument = ResultsExport::designDocumentData(plan);
    return r;
}

} // namespace PlanReport
