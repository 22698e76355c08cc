// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

// The names of what Save Files and the e-mail hand over besides the results file, the design document and
// the curve's picture, and of the folder Save Files writes into.
namespace SavedFileNames {

inline const QString reportFileName = QStringLiteral("SORVEXReport.pdf");
inline const QString reportMimeType = QStringLiteral("application/pdf");
inline const QString curveSvgFileName = QStringLiteral("SORVEXPowerCurve.svg");
inline const QString curveSvgMimeType = QStringLiteral("image/svg+xml");

// "2026-12-21 14.05 – power, 3 groups" (or "sample size"): the moment to the minute in local time, then
// what the design solves for and its number of groups, so that a list of saved folders reads as a list of
// plans and sorts by time. Two saves in one minute are told apart by Save Files' "(2)".
QString folderName(const QDateTime& moment, bool solvingForSampleSize, int groups);

} // namespace SavedFileNames
