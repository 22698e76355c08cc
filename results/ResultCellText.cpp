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

QString powerText(double power) {
    if (power >= 0.9995) return powerAboveText;
    if (!(power >= 0.001)) return powerBelowText;
    // The shortest text that reads back as the power, cut as the table cuts the service's text.
    return shortestDecimalText(power).left(powerCellLength);
}

QString targetText(const QString& nominalPower) {
    const qsizetype point = nominalPower.indexOf(QLatin1Char('.'));
    const qsizetype decimals = point < 0 ? 0 : nominalPower.size() - point - 1;
    bool ok = false;
    const double value = nominalPower.toDouble(&ok);
    if (!ok || decimals >= 2) return nominalPower;
    return QString::number(value, 'f', 2);
}

QString targetText(double nominalPower) {
    return targetText(shortestDecimalText(nominalPower));
}

QString sizeListText(const QVector<qint64>& sizes) {
    QStringList out;
    for (qint64 size : sizes)
        out << QString::number(size);
    return out.join(QStringLiteral(", "));
}

qint64 sizeTotal(const QVector<qint64>& sizes) {
    qint64 total = 0;
    for (qint64 size : sizes)
        total += size;
    return total;
}
