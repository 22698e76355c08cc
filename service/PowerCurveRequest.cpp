#include "PowerCurveRequest.h"

#include "server/PowerCurveRange.h"
#include "server/PowerLimits.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PowerCurveRequest {

namespace {

// A number as the power service reads it: a JSON number, or a text with a decimal point or comma and
// blanks around it.
std::optional<double> number(const QJsonValue& value) {
    if (value.isDouble()) return value.toDouble();
    if (!value.isString()) return std::nullopt;
    QString text = value.toString().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

QJsonObject firstNamed(const QJsonArray& list, const QString& name) {
    for (const QJsonValue& v : list)
        if (v.toObject().value(QStringLiteral("name")).toString() == name) return v.toObject();
    return {};
}

} // namespace

qint64 OneWayDesign::relativeTotal() const {
    qint64 total = 0;
    for (qint64 r : relativeSizes)
        total += r;
    return total;
}

std::optional<OneWayDesign> designFromDocument(const QJsonObject& document) {
    OneWayDesign design;
    for (const QJsonValue& entry : document.value(QStringLiteral("relativeGroupSizeList")).toArray()) {
        const std::optional<double> r = number(entry.toObject().value(QStringLiteral("value")));
        if (!r || *r < 1 || *r > 1e9 || std::floor(*r) != *r) return std::nullopt;
        design.relativeSizes.append(qint64(*r));
    }
    const QJsonObject beta =
        firstNamed(document.value(QStringLiteral("matrixSet")).toArray(), QStringLiteral("beta"));
    for (const QJsonValue& row :
         beta.value(QStringLiteral("data")).toObject().value(QStringLiteral("data")).toArray()) {
        const std::optional<double> mean = number(row.toArray().first());
        if (!mean) return std::nullopt;
        design.means.append(*mean);
    }
    const QJsonObject covariance = firstNamed(document.value(QStringLiteral("covariance")).toArray(),
                                              QStringLiteral("__RESPONSE_COVARIANCE__"));
    const std::optional<double> variance = number(covariance.value(QStringLiteral("standardDeviationList"))
                                                      .toArray()
                                                      .first()
                                                      .toObject()
                                                      .value(QStringLiteral("value")));
    const std::optional<double> alpha = number(document.value(QStringLiteral("alphaList"))
                                                   .toArray()
                                                   .first()
                                                   .toObject()
                                                   .value(QStringLiteral("alphaValue")));
    if (!variance || *variance <= 0 || !alpha || *alpha <= 0 || *alpha >= 1) return std::nullopt;
    design.variance = *variance;
    design.alpha = *alpha;
    if (design.groups() < 2 || design.relativeSizes.size() != design.means.size()) return std::nullopt;
    return design;
}

double cohensF(const OneWayDesign& design) {
    const double total = double(design.relativeTotal());
    double mean = 0;
    for (int i = 0; i < design.groups(); ++i)
        mean += design.means[i] * double(design.relativeSizes[i]) / total;
    double spread = 0;
    for (int i = 0; i < design.groups(); ++i)
        spread +=
            double(design.relativeSizes[i]) / total * (design.means[i] - mean) * (design.means[i] - mean);
    return std::sqrt(spread / design.variance);
}

QVector<qint64> groupSizes(const OneWayDesign& design, const QVector<qint64>& tableTotals) {
    const qint64 relativeTotal = design.relativeTotal();
    std::vector<std::int64_t> tableSizes;
    for (qint64 total : tableTotals)
        if (total > 0) tableSizes.push_back(total / relativeTotal);
    const std::vector<std::int64_t> sizes = sorvex::power::curve::groupSizes(
        design.groups(), relativeTotal, tableSizes, sorvex::power::PowerLimits::maxTotalSampleSize);
    return QVector<qint64>(sizes.begin(), sizes.end());
}

QByteArray requestBody(const QJsonObject& document, const QVector<qint64>& groupSizes) {
    QJsonObject curve = document;
    QJsonArray sizes;
    for (qint64 n : groupSizes)
        sizes.append(QJsonObject{{QStringLiteral("idx"), QStringLiteral("0")},
                                 {QStringLiteral("value"), QString::number(n)}});
    curve.insert(QStringLiteral("solutionTypeEnum"), QStringLiteral("POWER"));
    curve.insert(QStringLiteral("sampleSizeList"), sizes);
    curve.insert(QStringLiteral("nominalPowerList"), QJsonValue::Null);
    return QJsonDocument(curve).toJson(QJsonDocument::Indented);
}

std::optional<QVector<Point>> pointsFromAnswer(const std::optional<QJsonValue>& answer, qsizetype expected) {
    if (!answer || !answer->isArray() || answer->toArray().size() != expected) return std::nullopt;
    QVector<Point> points;
    for (const QJsonValue& v : answer->toArray()) {
        const QJsonObject result = v.toObject();
        const std::optional<double> total = number(result.value(QStringLiteral("totalSampleSize")));
        const std::optional<double> power = number(result.value(QStringLiteral("actualPower")));
        if (!total || *total < 1 || std::floor(*total) != *total || !power || *power < 0 || *power > 1)
            return std::nullopt;
        points.append(Point{qint64(*total), *power});
    }
    return points;
}

QVector<Point> shownPoints(const QVector<Point>& points, qint64 largestTableTotal) {
    std::vector<std::int64_t> totals;
    std::vector<double> powers;
    for (const Point& p : points) {
        totals.push_back(p.total);
        powers.push_back(p.power);
    }
    return points.first(qsizetype(sorvex::power::curve::shownPoints(totals, powers, largestTableTotal)));
}

} // namespace PowerCurveRequest
