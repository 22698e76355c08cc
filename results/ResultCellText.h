// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StudyPlan.h"

#include <QString>
#include <QVector>

// The texts of the results table's cells, from the result record of one slot.

// Left column: solving for power the actual power cut (not rounded) to its first five characters;
// solving for sample size the nominal power aimed for; "-" for a slot without a record.
QString powerCellText(const std::optional<ResultRecord>& record, SolvingFor solvedFor);

// Right column: the total sample size as the service sent it (a number as its decimal text), never cut;
// "-" for a slot without a record.
QString sampleSizeCellText(const std::optional<ResultRecord>& record);

// A power as the lines, the paragraph and the report say it: cut (not rounded) to the table's three
// decimals, so that a line and the table agree ("0.8026" reads "0.802"); "above 0.999" for a power that is 1
// at three decimals (no reader accepts "a power of 1", and no power computed is exactly 1); "below 0.001"
// for one too small for three decimals. No sign that the e-mail's HTML body would have to escape.
QString powerText(double power);
// Group sizes (or participants to recruit) as a line and a row cell give them: "10, 20, 30".
QString sizeListText(const QVector<qint64>& sizes);
// Their sum.
qint64 sizeTotal(const QVector<qint64>& sizes);
inline const QString powerAboveText = QStringLiteral("above 0.999");
inline const QString powerBelowText = QStringLiteral("below 0.001");

// A nominal power with at least two decimals ("0.8" gives "0.80"), the same in either mode.
QString targetText(const QString& nominalPower);
QString targetText(double nominalPower);
