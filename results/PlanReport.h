// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveSvg.h"
#include "Justification.h"
#include "ResultAnswers.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

class PowerCurve;
struct StudyPlan;

// What the results screen hands in, as one value made from the study plan and its result records: the
// design, the table's rows with their further answers, the pairwise powers, the lines under the curve and
// the justification paragraph. The PDF (ReportPdf), the e-mail's body, Save Files' text and Copy Results
// each render this value; none of them formats a row or reads a power from a text again.
namespace PlanReport {

inline const QString applicationName = QStringLiteral("SORVEX Lite");
QString applicationVersion();

// A table as text: each row's cells under the header.
struct Table {
    QString caption;
    QStringList header;
    QVector<QStringList> rows;
    bool isEmpty() const { return rows.isEmpty(); }
};

// A part that a further analysis adds to the results (planned contrasts, a covariate): its heading, its
// lines and, if it has one, its table. The report shows the sections after the pairwise comparisons, the
// text after the lines under the curve. Each says the section's numbers once: the text by its lines (the
// table only when there are none), the PDF by its table and the notes under it (the lines when there is no
// table).
struct Section {
    QString heading;
    QStringList lines;
    Table table;
    QStringList tableNotes; // what the lines say that the table does not
};

struct Report {
    QString studyTitle;      // as typed on the results screen; empty: none
    QStringList designLines; // "Type I error rate: 0.05", ..., "Expected dropout: 20%"
    // The results table's filled rows (the cells as the screen's table cuts them), with the further answers
    // of each row as further columns.
    Table results;
    // The lines under the curve that are not a row's: the warning about the classic test, the effect size,
    // what the service could not answer.
    QStringList notes;
    Table pairs; // the power of each pairwise comparison at each row's total
    QVector<Section> sections;
    // The lines under the curve as the screen shows them, in its order: each row's line with its answers,
    // the curve's warning and effect size, the pairs table as lines.
    QStringList lines;
    QString justification;
    CurveSvg::Drawing drawCurve; // draws the curve at a size; none: curveMissingText in its place
    QString curveMissingText;
    QDateTime created; // the moment of the report, written in local time to the minute
    QString applicationName;
    QString applicationVersion;
    QString designDocumentName; // the document's file name ("SORVEXLiteStudyDesign.json")
    QByteArray designDocument;  // the document's bytes as attached; their SHA-256 is printed

    // The report as lines of text, for the e-mail's body, Save Files and Copy Results: the study's title,
    // the lines, the sections.
    QStringList textLines() const;
};

inline const QString studyTitleLine = QStringLiteral("Study: %1");

// The paragraph's values: the plan's design, and the table's filled rows with their further answers.
Justification::Input justificationInput(const StudyPlan& plan, const ResultAnswers::Part& answers);
Justification::Input justificationInput(const StudyPlan& plan);
// The paragraph, or empty while the plan has no result rows.
QString justificationParagraph(const StudyPlan& plan);

// The design one line each ("Type I error rate: 0.05"), with the expected dropout when one is set.
QStringList designLines(const StudyPlan& plan);

// The report of the plan's last calculation at the moment: the answers as the screen holds them (none: as
// the plan's records hold them), the curve as the screen draws it (or the curve's missing text when it is
// not shown).
Report report(const StudyPlan& plan, const PowerCurve* curve, const ResultAnswers* answers,
              const QDateTime& created);

} // namespace PlanReport
