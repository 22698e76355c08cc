// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveSvg.h"

#include <QByteArray>
#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

// The report of a plan as a PDF to hand in: the design, the results table with its lines, the power curve
// as vectors, the justification paragraph, any further answers, and the date, the application's version
// and the SHA-256 of the study design document, so that a reader can check which plan it reports. Written
// with Qt's own PDF writer; its text is text (it can be searched and copied), its fonts are embedded.
namespace ReportPdf {

inline const QString title = QStringLiteral("Power analysis report");
inline const QString designHeading = QStringLiteral("Design");
inline const QString resultsHeading = QStringLiteral("Results");
inline const QString justificationHeading = QStringLiteral("Sample-size justification");
inline const QString answersHeading = QStringLiteral("More answers");
// "Created 2026-12-21 14:05 with SORVEX Lite 1.0.0"
inline const QString createdLine = QStringLiteral("Created %1 with %2 %3");
// The document's checksum, as `sha256sum SORVEXLiteStudyDesign.json` prints it.
inline const QString checksumLine = QStringLiteral("SHA-256 of the study design document (%1): %2");

struct Report {
    QStringList designLines;        // the design, one line each ("Type I error rate: 0.05")
    QString tableTitle;             // the table's heading ("ANOVA Results")
    QStringList tableHeader;        // the column titles ("Power", "Sample Size")
    QVector<QStringList> tableRows; // each row's cells as the table shows them
    QStringList rowLines;           // the lines under the curve, one per row, and the effect size
    CurveSvg::Drawing drawCurve;    // draws the curve at curveSize; none: curveMissingText instead
    QSizeF curveSize{370, 260};     // the size the curve is drawn at (the report scales it to its width)
    QString
        curveMissingText;  // shown in the curve's place when there is no curve ("Power curve not available")
    QString justification; // the paragraph
    QStringList answerLines; // further answers (sensitivity, pairwise comparisons, dropout); may be empty
    QDateTime created;       // the moment of the report, written in local time to the minute
    QString applicationName;
    QString applicationVersion;
    QString designDocumentName; // the document's file name ("SORVEXLiteStudyDesign.json")
    QByteArray designDocument;  // the document's bytes as attached; their SHA-256 is printed
};

// The report as PDF bytes: A4, one page when it fits, a new page before a part that no longer does.
QByteArray pdf(const Report& report);

// Lower-case hexadecimal SHA-256 of the bytes.
QString sha256Hex(const QByteArray& bytes);

} // namespace ReportPdf
