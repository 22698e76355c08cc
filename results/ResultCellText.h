#pragma once

#include "state/DesignValue.h"

#include <QString>

// The texts of the results table's cells, from one result slot of the design state.

// Left column: the entry of powerResults as text; solving for "Power" cut (not rounded) to its first
// five characters; "-" for the markers of a slot not used ("NoSelection", "N/A").
QString powerCellText(const DesignValue& powerResult, const QString& solvingFor);

// Right column: the entry of sampleSizeResults as text (a number as its decimal text), never cut;
// "-" for the markers.
QString sampleSizeCellText(const DesignValue& sampleSizeResult);
