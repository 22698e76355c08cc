// SPDX-License-Identifier: GPL-3.0-or-later
#include "StudyPlan.h"

#include <charconv>
#include <cmath>

namespace {
StudyPlan* g_shared = nullptr;
} // namespace

WrittenNumber WrittenNumber::fromText(const QString& text) {
    WrittenNumber n;
    n.text = text;
    QString point = text.trimmed();
    point.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = point.toDouble(&ok);
    if (ok && std::isfinite(value)) n.value = value;
    return n;
}

WrittenNumber WrittenNumber::fromNumber(double value) {
    WrittenNumber n;
    n.text = shortestDecimalText(value);
    n.value = value;
    return n;
}

bool ResultRecord::operator==(const ResultRecord& other) const {
    return slot == other.slot && total == other.total && groupSizes == other.groupSizes &&
           actualPower == other.actualPower && target == other.target && test == other.test &&
           sensitivity == other.sensitivity && pairwise == other.pairwise && contrasts == other.contrasts;
}

QString StudyPlan::solvingForText() const {
    switch (solvingFor) {
    case SolvingFor::Power:
        return plantext::power;
    case SolvingFor::SampleSize:
        return plantext::sampleSize;
    case SolvingFor::None:
        break;
    }
    return QString();
}

QString StudyPlan::relativeSizesSummary() const {
    for (int i = 0; i < groupCount; ++i)
        if (relativeSizes[size_t(i)] > 1) return plantext::relativeSizesUnequal;
    return plantext::relativeSizesEqual;
}

qint64 StudyPlan::relativeTotal() const {
    qint64 total = 0;
    for (int i = 0; i < groupCount; ++i)
        total += relativeSizes[size_t(i)];
    return total;
}

bool StudyPlan::meansAndVarianceComplete() const {
    for (int i = 0; i < groupCount; ++i) {
        if (means[size_t(i)].isEmpty()) return false;
        if (variancePerGroup() && groupVariances[size_t(i)].isEmpty()) return false;
    }
    return groupCount > 0 && (variancePerGroup() || !variance.isEmpty());
}

bool StudyPlan::anySmallestGroupSize() const {
    for (const WrittenNumber& size : smallestGroupSizes)
        if (!size.isEmpty()) return true;
    return false;
}

bool StudyPlan::anyTarget() const {
    for (bool ticked : targets)
        if (ticked) return true;
    return false;
}

QVector<ResultRecord> StudyPlan::resultRecords() const {
    QVector<ResultRecord> out;
    for (const std::optional<ResultRecord>& record : results)
        if (record) out << *record;
    return out;
}

bool StudyPlan::hasCovariates() const {
    return covariateCount > 0 && covariatePercent.value.has_value() && statisticalTest(test).takesCovariates;
}

double cohensF(const QVector<qint64>& relativeSizes, const QVector<double>& means, double variance) {
    double total = 0;
    for (qint64 r : relativeSizes)
        total += double(r);
    double mean = 0;
    for (int i = 0; i < means.size(); ++i)
        mean += means[i] * double(relativeSizes[i]) / total;
    double spread = 0;
    for (int i = 0; i < means.size(); ++i)
        spread += double(relativeSizes[i]) / total * (means[i] - mean) * (means[i] - mean);
    return std::sqrt(spread / variance);
}

std::optional<double> StudyPlan::cohensF() const {
    if (groupCount < minGroups || groupCount > maxGroups || !statisticalTest(test).hasCohensF)
        return std::nullopt;
    QVector<qint64> sizes;
    QVector<double> values;
    for (int i = 0; i < groupCount; ++i) {
        if (!means[size_t(i)].value) return std::nullopt;
        sizes.append(relativeSizes[size_t(i)]);
        values.append(*means[size_t(i)].value);
    }
    const std::optional<double> common = variance.value;
    if (!common || !(*common > 0) || !std::isfinite(*common)) return std::nullopt;
    return ::cohensF(sizes, values, *common);
}

QString StudyPlan::covariateRSquaredText() const {
    if (!covariatePercent.value) return QString();
    // A whole percent gives two decimals ("50" is "0.50"); a decimal one keeps its digits ("12.5" is
    // "0.125").
    const double share = *covariatePercent.value / 100.0;
    QString text = shortestDecimalText(share);
    const int decimals =
        text.contains(QLatin1Char('.')) ? int(text.size() - text.indexOf(QLatin1Char('.')) - 1) : 0;
    return decimals >= 2 ? text : QString::number(share, 'f', 2);
}

void StudyPlan::reset() {
    std::optional<QJsonObject> document = std::move(lastDocument);
    *this = StudyPlan();
    lastDocument = std::move(document);
}

bool StudyPlan::operator==(const StudyPlan& o) const {
    return solvingFor == o.solvingFor && alpha == o.alpha && groupCount == o.groupCount &&
           relativeSizes == o.relativeSizes && means == o.means && variance == o.variance &&
           groupVariances == o.groupVariances && test == o.test &&
           smallestGroupSizes == o.smallestGroupSizes && targets == o.targets &&
           dropoutPercent == o.dropoutPercent && studyTitle == o.studyTitle &&
           effectSizeSource == o.effectSizeSource && covariateCount == o.covariateCount &&
           covariatePercent == o.covariatePercent && contrasts == o.contrasts &&
           relativeSizesEntered == o.relativeSizesEntered &&
           smallestGroupSizesEntered == o.smallestGroupSizesEntered && meansEntered == o.meansEntered &&
           targetsEntered == o.targetsEntered && resultsSolvedFor == o.resultsSolvedFor &&
           results == o.results && lastDocument == o.lastDocument;
}

StudyPlan* StudyPlan::shared() {
    return g_shared;
}

void StudyPlan::setShared(StudyPlan* plan) {
    g_shared = plan;
}

bool isWholeCount(double value) {
    return value >= 1 && value <= 9007199254740992.0 && value == std::floor(value);
}

QString shortestDecimalText(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("nan")
               : value > 0       ? QStringLiteral("inf")
                                 : QStringLiteral("-inf");
    if (value == 0) return QStringLiteral("0");
    // Whole numbers within the exactly representable range are written without exponent.
    if (std::trunc(value) == value && std::fabs(value) < 9007199254740992.0)
        return QString::number(static_cast<qint64>(value));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}
