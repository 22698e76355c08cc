// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultCellText.h"

namespace {

const QString noRecord = QStringLiteral("-");
// The shown width of a power solved for.
constexpr qsizetype powerCellLength = 5;

} // namespace

QString powerCellText(const std::optional<ResultRecord>& record, SolvingFor solvedFor) {
    if (!record) return noRecord;
    if (solvedFor == SolvingFor::SampleSize) return record->target ? record->target->text : QString();
    return record->actualPower.text.left(powerCellLength);
}

QString sampleSizeCellText(const std::optional<ResultRecord>& record) {
    return record ? record->total.text : noRecord;
}
