// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StudyPlan.h"

#include <QString>

// The texts of the results table's cells, from the result record of one slot.

// Left column: solving for power the actual power cut (not rounded) to its first five characters;
// solving for sample size the nominal power aimed for; "-" for a slot without a record.
QString powerCellText(const std::optional<ResultRecord>& record, SolvingFor solvedFor);

// Right column: the total sample size as the service sent it (a number as its decimal text), never cut;
// "-" for a slot without a record.
QString sampleSizeCellText(const std::optional<ResultRecord>& record);
