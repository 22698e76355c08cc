// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PlanReport.h"

#include <QByteArray>
#include <QString>

// The report of a plan as a PDF to hand in: the study's title, the design, the results table with the
// further answers of each row, the power curve as vectors across the page, the pairwise powers as a table,
// any further analysis' sections, the justification paragraph, the date and the application's version, and
// in the last page's foot the SHA-256 of the study design document, so that a reader can check which plan it
// reports. Written with Qt's own PDF writer; its text is text (it can be searched and copied), its fonts are
// embedded. A4: a design of up to six groups and four rows takes one page (also with a dropout and a study
// title); a longer report goes on to further pages, each headed by the title and all numbered.
namespace ReportPdf {

inline const QString title = QStringLiteral("Power analysis report");
inline const QString designHeading = QStringLiteral("Design");
inline const QString resultsHeading = QStringLiteral("Results");
inline const QString pairsHeading = QStringLiteral("Pairwise comparisons");
inline const QString justificationHeading = QStringLiteral("Sample-size justification");
// "Created 2026-12-21 14:05 with SORVEX Lite 1.0.0"
inline const QString createdLine = QStringLiteral("Created %1 with %2 %3");
// The document's checksum, as `sha256sum SORVEXLiteStudyDesign.json` prints it.
inline const QString checksumLine = QStringLiteral("SHA-256 of the study design document (%1): %2");
// "Page 2 of 3", at the foot of every page of a report longer than one.
inline const QString pageLine = QStringLiteral("Page %1 of %2");

// The report as PDF bytes.
QByteArray pdf(const PlanReport::Report& report);

// Lower-case hexadecimal SHA-256 of the bytes.
QString sha256Hex(const QByteArray& bytes);

} // namespace ReportPdf
