// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StudyDesignImport.h"

#include "state/StudyPlan.h"

#include <QString>

#include <optional>

// A study design document read back (StudyDesignImport) turned into the study plan the design's steps
// hold: every step filled as it was when the document was written, so that the overview is complete and
// Calculate sends the same document again.
namespace StudyDesignOpening {

// The alert that refuses a document: the title, and the message naming the file and the reason.
inline const QString notOpenedTitle = QStringLiteral("Design Not Opened");
inline const QString notOpenedMessage = QStringLiteral("%1 could not be opened. %2");

// Why a type I error rate cannot be chosen in the type I error step ("0." and two decimals, the second
// not 0), or none when it can.
std::optional<QString> alphaProblem(const QString& alpha);

struct Opened {
    std::optional<StudyPlan> plan;
    QString error; // why not, a sentence for the alert
};

// The plan of a document's design, from the launch values: the steps filled and entered, no results.
// The smallest group sizes go into the first fields in the document's order (the document does not say
// which fields they were typed in).
Opened planOf(const StudyDesignImport::Design& design);

// Reads the file and makes its plan, with the notes saved beside it (PlanNotes) when they are its.
Opened openFile(const QString& path);

} // namespace StudyDesignOpening
