// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StudyPlan.h"

#include <QString>
#include <QStringList>

// The results as plain text for the clipboard, and whether the plan still holds results to export: after a
// reset the results screen keeps the old table on screen, but nothing of that calculation goes out.
namespace ResultsCopy {

inline const QString copyResultsTitle = QStringLiteral("Copy Results");
inline const QString copiedTitle = QStringLiteral("Results Copied");
inline const QString copiedMessage =
    QStringLiteral("The results table, the lines under the curve and Cohen's f are on the clipboard as plain "
                   "text.");
inline const QString nothingToExportTitle = QStringLiteral("Nothing to Export");
inline const QString nothingToExportMessage =
    QStringLiteral("The design was reset, so there are no results to send, save or copy. Go back, plan the "
                   "design again and calculate.");

// Whether the plan holds the answer of a calculation (a reset clears it).
bool hasResults(const StudyPlan& plan);

// The results table as the screen shows it, tab-separated: the header row "Power", "Sample Size", then
// the four result rows with "-" for a row without a result; every line ends with a line feed.
QString tableText(const StudyPlan& plan);

// The table, then after an empty line the lines under the curve (one a line, Cohen's f last).
QString resultsText(const StudyPlan& plan, const QStringList& lines);

} // namespace ResultsCopy
