// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerCurveRequest.h"

#include "state/StudyPlan.h"

#include "toolkit/JSONRequestOperation.h"

#include "server/core/PowerCurveRange.h"
#include "server/core/PowerLimits.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PowerCurveRequest {

double logarithmicRatio() {
    return sorvex::power::curve::logarithmicRatio;
}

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

} // namespace

qint64 OneWayDesign::relativeTotal() const {
    qint64 total = 0;
    for (qint64 r : relativeSizes)
        total += r;
    return total;
}

std::optional<OneWayDesign> designFromPlan(const StudyPlan& plan) {
    if (plan.groupCount < StudyPlan::minGroups || plan.groupCount > StudyPlan::maxGroups) return std::nullopt;
    OneWayDesign design;
    for (int i = 0; i < plan.groupCount; ++i) {
        const std::optional<double> mean = plan.means[size_t(i)].value;
        if (!mean) return std::nullopt;
        design.relativeSizes.append(plan.relativeSizes[size_t(i)]);
        design.means.append(*mean);
    }
    const bool perGroup = plan.variancePerGroup();
    if (perGroup) {
        for (int i = 0; i < plan.groupCount; ++i) {
            const std::optional<double> v = plan.groupVariances[size_t(i)].value;
            if (!v || !(*v > 0) || !std::isfinite(*v)) return std::nullopt;
            design.groupVariances.append(*v);
        }
    }
    const std::optional<double> variance = perGroup ? design.groupVariances.first() : plan.variance.value;
    const std::optional<double> alpha = plan.alpha.value;
    if (!variance || *variance <= 0 || !alpha || *alpha <= 0 || *alpha >= 1) return std::nullopt;
    design.variance = *variance;
    design.alpha = *alpha;
    design.test = plan.test;
    design.covariates = plan.hasCovariates() ? plan.covariateCount : 0;
    if (design.covariates > 0) design.covariateRSquared = plan.covariateRSquaredText();
    return design;
}

double cohensF(const OneWayDesign& design) {
    return ::cohensF(design.relativeSizes, design.means, design.variance);
}

QVector<qint64> groupSizes(const OneWayDesign& design, const QVector<qint64>& tableTotals) {
    const qint64 relativeTotal = design.relativeTotal();
    std::vector<std::int64_t> tableSizes;
    for (qint64 total : tableTotals)
        if (total > 0) tableSizes.push_back(total / relativeTotal);
    // The smallest group size at which the smallest group has the participants the test needs.
    const qint64 need = statisticalTest(design.test).smallestGroup;
    const qint64 smallestRelative =
        *std::min_element(design.relativeSizes.cbegin(), design.relativeSizes.cend());
    // And one error degree of freedom left after the groups and the covariates.
    const std::int64_t least = std::max<qint64>(
        {1, (need + smallestRelative - 1) / smallestRelative,
         sorvex::power::curve::minimumGroupSize(design.groups() + design.covariates, relativeTotal)});
    const std::vector<std::int64_t> sizes = sorvex::power::curve::groupSizes(
        design.groups(), relativeTotal, tableSizes, sorvex::power::PowerLimits::maxTotalSampleSize, least);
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

bool goesOnToReachedPower(const QVector<double>& rowPowers) {
    return sorvex::power::curve::goesOnToReachedPower(
        std::vector<double>(rowPowers.begin(), rowPowers.end()));
}

QByteArray reachRequestBody(const QJsonObject& document) {
    QJsonObject reach = document;
    reach.insert(QStringLiteral("solutionTypeEnum"), QStringLiteral("SAMPLE_SIZE"));
    reach.insert(QStringLiteral("sampleSizeList"), QJsonValue::Null);
    reach.insert(QStringLiteral("nominalPowerList"),
                 QJsonArray{QJsonObject{
                     {QStringLiteral("idx"), QStringLiteral("0")},
                     {QStringLiteral("value"), QString::number(sorvex::power::curve::reachedPower)}}});
    return QJsonDocument(reach).toJson(QJsonDocument::Indented);
}

std::optional<qint64> reachedTotal(const std::optional<QJsonValue>& answer) {
    if (!answer || !answer->isArray() || answer->toArray().size() != 1) return std::nullopt;
    const std::optional<double> total =
        number(answer->toArray().first().toObject().value(QStringLiteral("totalSampleSize")));
    if (!total || !isWholeCount(*total)) return std::nullopt;
    return qint64(*total);
}

std::optional<QVector<Point>> pointsFromAnswer(const std::optional<QJsonValue>& answer, qsizetype expected) {
    if (!answer || !answer->isArray() || answer->toArray().size() != expected) return std::nullopt;
    QVector<Point> points;
    for (const QJsonValue& v : answer->toArray()) {
        const QJsonObject result = v.toObject();
        const std::optional<double> total = number(result.value(QStringLiteral("totalSampleSize")));
        const std::optional<double> power = number(result.value(QStringLiteral("actualPower")));
        if (!total || !isWholeCount(*total) || !power || *power < 0 || *power > 1) return std::nullopt;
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

QJsonObject equalMeansDocument(const QJsonObject& document) {
    QJsonObject out = document;
    QJsonArray matrices = out.value(QStringLiteral("matrixSet")).toArray();
    if (matrices.isEmpty()) return out;
    QJsonObject beta = matrices.first().toObject();
    QJsonObject data = beta.value(QStringLiteral("data")).toObject();
    QJsonArray rows = data.value(QStringLiteral("data")).toArray();
    if (rows.isEmpty()) return out;
    const QJsonValue first = rows.first();
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] = first;
    data.insert(QStringLiteral("data"), rows);
    beta.insert(QStringLiteral("data"), data);
    matrices[0] = beta;
    out.insert(QStringLiteral("matrixSet"), matrices);
    return out;
}

void askReachedTotal(QObject* context, const PowerExchange::ServiceAddress& service,
                     const QJsonObject& document, std::function<void(std::optional<qint64>)> done) {
    const tk::URLRequest request = PowerExchange::serviceRequest(
        service.baseAddress, reachPath, reachRequestBody(document), service.timeoutInterval);
    auto* operation = new tk::JSONRequestOperation(
        request,
        [done](const tk::URLRequest&, const tk::HTTPURLResponse&, const std::optional<QJsonValue>& json) {
            done(reachedTotal(json));
        },
        [done](const tk::URLRequest&, const std::optional<tk::HTTPURLResponse>&, const tk::Error&,
               const std::optional<QJsonValue>&) { done(std::nullopt); },
        context);
    operation->start();
}

void askPoints(QObject* context, const PowerExchange::ServiceAddress& service, const QJsonObject& document,
               const QVector<qint64>& groupSizes,
               std::function<void(const std::optional<QVector<Point>>&)> done) {
    const tk::URLRequest request = PowerExchange::serviceRequest(
        service.baseAddress, servicePath, requestBody(document, groupSizes), service.timeoutInterval);
    const qsizetype expected = groupSizes.size();
    auto* operation = new tk::JSONRequestOperation(
        request,
        [done, expected](const tk::URLRequest&, const tk::HTTPURLResponse&,
                         const std::optional<QJsonValue>& json) { done(pointsFromAnswer(json, expected)); },
        [done](const tk::URLRequest&, const std::optional<tk::HTTPURLResponse>&, const tk::Error&,
               const std::optional<QJsonValue>&) { done(std::nullopt); },
        context);
    operation->start();
}

} // namespace PowerCurveRequest
