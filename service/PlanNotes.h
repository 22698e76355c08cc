// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StudyPlan.h"

#include <QByteArray>
#include <QString>

// What a saved plan holds beyond its study design document: the expected dropout, the study's title and
// where the expected means and variances come from. The document a classic design posts is left as it is,
// byte for byte, so these go into a small JSON file beside it ("SORVEXLitePlan.json"). The file names the
// SHA-256 of the document it belongs to: beside another document (one replaced by hand, or copied into the
// folder) it is not taken.
namespace PlanNotes {

inline const QString fileName = QStringLiteral("SORVEXLitePlan.json");
inline const QString mimeType = QStringLiteral("application/json");
// The largest notes file read.
inline constexpr qint64 maxBytes = qint64(64) << 10;

// The notes of the plan for the document's bytes, indented JSON in UTF-8.
QByteArray write(const StudyPlan& plan, const QByteArray& designDocument);

// Puts the notes into the plan when they are for the document's bytes; false (and the plan as it was)
// when they are not, or cannot be read.
bool read(const QByteArray& notes, const QByteArray& designDocument, StudyPlan& plan);

// The notes file beside a study design document, read into the plan when it is there and belongs to
// the document.
bool readBeside(const QString& documentPath, StudyPlan& plan);

} // namespace PlanNotes
