// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StatisticalTest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reading a saved study design document back: the document Save Files and the e-mail attach, or one
// written by another tool in the same format, whatever its whitespace and member order. A document is read
// only when it is complete and describes a design this application can hold; otherwise the reason is
// given in the user's words.
namespace StudyDesignImport {

// The document's MIME type, as the desktop's shared-mime-info package declares it.
inline const QString mimeType = QStringLiteral("application/x-sorvex-study-design+json");
// The largest document read: the largest request body the power server reads.
inline constexpr qint64 maxDocumentBytes = qint64(1) << 20;
// The relative group sizes the design's sliders offer.
inline constexpr int smallestRelativeSize = 1;
inline constexpr int largestRelativeSize = 10;
// The longest size a size field takes.
inline constexpr int maxSizeDigits = 9;

// The design's values as the steps hold them: texts as the document gives them (a JSON number written as
// its shortest decimal text).
struct Design {
    bool solvingForSampleSize = false;  // "SAMPLE_SIZE"; else "POWER"
    QString alpha;                      // the type I error rate, a number between 0 and 1
    TestKind test = TestKind::ClassicF; // the test the document names (state/StatisticalTest)
    int groups = 0;                     // 2 to 10
    QStringList relativeSizes;          // one per group: whole numbers 1 to 10
    QStringList means;                  // one per group, as typed (a decimal comma stays)
    QStringList variances; // one common variance, or (a test with a variance for each group) one per group or
                           // one for all; positive
    QStringList groupSizes; // solving for power: 1 to 4 sizes, in the document's order
    QList<int>
        nominalPowerSlots; // solving for sample size: the ticked boxes 0 to 3 (0.80 ... 0.975), ascending
    // The optional members: the covariates (0: none; the percent they explain, "50" for "0.50") and the
    // planned contrasts, a name and one coefficient per group each.
    int covariateCount = 0;
    QString covariatePercent;
    struct Contrast {
        QString name;
        QStringList coefficients;
    };
    QList<Contrast> contrasts;
};

struct Outcome {
    std::optional<Design> design;
    QString error; // why the document was not read, a sentence for the alert; empty when it was
    bool isRead() const { return design.has_value(); }
};

// The document in bytes (UTF-8 JSON; a byte order mark is skipped).
Outcome read(const QByteArray& document);
// The document in a file: its size is checked before it is read.
Outcome readFile(const QString& path);

} // namespace StudyDesignImport
