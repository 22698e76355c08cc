// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Justification.h"
#include "ReportPdf.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class PowerCurve;
struct StudyPlan;

// What the results screen hands in, read from the study plan and its result records: the justification
// paragraph, the further answers, and the PDF report with the design, the table, the curve and both.
namespace PlanReport {

inline const QString applicationName = QStringLiteral("SORVEX Lite");
QString applicationVersion();

// The paragraph's values: the plan's design, and the table's filled rows in table order.
Justification::Input justificationInput(const StudyPlan& plan);
// The paragraph, or empty while the plan has no result rows.
QString justificationParagraph(const StudyPlan& plan);

// The answers beyond the table (sensitivity, pairwise comparisons, dropout), one sentence a line, for the
// report's "More answers" part; empty while there are none. Every further answer is read here, from the
// plan's result records, so that the report (and whatever else lists them) takes it up at once.
QStringList answerLines(const StudyPlan& plan);

// The design one line each ("Type I error rate: 0.05").
QStringList designLines(const StudyPlan& plan);

// The report of the plan's last calculation at the moment, with the curve as the screen draws it (or the
// curve's missing text when it is not shown).
ReportPdf::Report report(const StudyPlan& plan, const PowerCurve* curve, const QDateTime& created);

} // namespace PlanReport
