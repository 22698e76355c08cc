// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlanReport.h"

#include "PowerCurve.h"
#include "PowerCurvePainter.h"
#include "ResultAnswers.h"
#include "ResultCellText.h"
#include "ResultsExport.h"
#include "TestNames.h"

#include "service/PowerCurveRequest.h"
#include "state/StudyPlan.h"

#include <cmath>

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

} // namespace

QString applicationVersion() {
    return QStringLiteral(SORVEX_VERSION);
}

Justification::Input justificationInput(const StudyPlan& plan) {
    Justification::Input in;
    // The test the results' powers are for.
    in.test = TestNames::resultsTest(plan);
    in.solvingForSampleSize = plan.resultsSolvedFor == SolvingFor::SampleSize;
    in.alpha = plan.alpha.text;
    for (int i = 0; i < plan.groupCount; ++i)
        in.relativeSizes << plan.relativeSizes[size_t(i)];
    in.means = meanTexts(plan);
    in.variances = varianceTexts(plan);
    // Cohen's f is the effect size of a test with one common variance: no one number gives Welch's power.
    if (const auto design = PowerCurveRequest::designFromPlan(plan);
        design && statisticalTest(in.test).hasCohensF)
        in.cohensF = PowerCurveRequest::cohensF(*design);
    if (plan.dropoutPercent && *plan.dropoutPercent > 0) in.dropoutPercent = *plan.dropoutPercent;
    // The rows the table and the curve show, with the power as the service gave it.
    const QVector<ResultRecord> records = plan.resultRecords();
    for (const ResultRow& shown : ResultsExport::resultRows(plan)) {
        Justification::Row row;
        row.total = shown.total;
        row.groupSizes = shown.groupSizes;
        row.target = shown.target.isEmpty() ? QString() : targetText(shown.target);
        for (const ResultRecord& record : records)
            if (record.slot + 1 == shown.tableRow) row.power = record.actualPower.text;
        if (in.dropoutPercent)
            row.recruitPerGroup = Justification::recruited(row.groupSizes, *in.dropoutPercent);
        in.rows << row;
    }
    in.applicationName = applicationName;
    in.applicationVersion = applicationVersion();
    return in;
}

QString justificationParagraph(const StudyPlan& plan) {
    const Justification::Input in = justificationInput(plan);
    return in.rows.isEmpty() ? QString() : Justification::paragraph(in);
}

QStringList answerLines(const StudyPlan& plan) {
    return ResultAnswers::linesOf(plan);
}

QStringList designLines(const StudyPlan& plan) {
    QStringList relative;
    for (int i = 0; i < plan.groupCount; ++i)
        relative << QString::number(plan.relativeSizes[size_t(i)]);
    const QStringList variances = varianceTexts(plan);
    return {QStringLiteral("Solving for: %1").arg(plan.solvingForText()),
            QStringLiteral("Test: %1").arg(statisticalTest(plan.test).name),
            QStringLiteral("Type I error rate: %1").arg(plan.alpha.text),
            QStringLiteral("Number of groups: %1").arg(plan.groupCount),
            QStringLiteral("Relative group sizes: %1").arg(relative.join(QStringLiteral(", "))),
            QStringLiteral("Means: %1").arg(meanTexts(plan).join(QStringLiteral("; "))),
            variances.size() == 1
                ? QStringLiteral("Variance: %1").arg(variances.first())
                : QStringLiteral("Variances: %1").arg(variances.join(QStringLiteral("; ")))};
}

ReportPdf::Report report(const StudyPlan& plan, const PowerCurve* curve, const QDateTime& created) {
    ReportPdf::Report r;
    r.designLines = designLines(plan);
    r.tableTitle = TestNames::resultsHeading(TestNames::resultsTest(plan));
    r.tableHeader = {QStringLiteral("Power"), QStringLiteral("Sample Size")};
    for (int slot = 0; slot < StudyPlan::slotCount; ++slot)
        r.tableRows << QStringList{powerCellText(plan.results[size_t(slot)], plan.resultsSolvedFor),
                                   sampleSizeCellText(plan.results[size_t(slot)])};
    if (curve) r.rowLines = curve->lines();
    if (curve && curve->isShown()) {
        r.drawCurve = [curve](QPainter& p, const QSizeF& size) { PowerCurvePainter::paint(p, *curve, size); };
        r.curveSize = curve->drawnSize();
    } else {
        r.curveMissingText = PowerCurve::notAvailableText;
    }
    r.justification = justificationParagraph(plan);
    r.answerLines = answerLines(plan);
    r.created = created;
    r.applicationName = applicationName;
    r.applicationVersion = applicationVersion();
    r.designDocumentName = ResultsExport::designDocumentFileName;
    r.designDocument = ResultsExport::designDocumentData(plan);
    return r;
}

} // namespace PlanReport
