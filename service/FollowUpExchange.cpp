// SPDX-License-Identifier: GPL-3.0-or-later
#include "FollowUpExchange.h"

#include "toolkit/JSONRequestOperation.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace FollowUpExchange {

namespace {

std::optional<double> finiteNumber(const QJsonValue& value) {
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
    return value.toDouble();
}

std::optional<double> probability(const QJsonValue& value) {
    const std::optional<double> p = finiteNumber(value);
    if (!p || *p < 0 || *p > 1) return std::nullopt;
    return p;
}

std::optional<qint64> wholeNumber(const QJsonValue& value) {
    const std::optional<double> n = finiteNumber(value);
    if (!n || !isWholeCount(*n)) return std::nullopt;
    return qint64(*n);
}

// The results of an answer, one per record, each for the record's total; none otherwise.
std::optional<QJsonArray> resultsFor(const QVector<ResultRecord>& records,
                                     const std::optional<QJsonValue>& answer) {
    if (!answer || !answer->isArray()) return std::nullopt;
    const QJsonArray results = answer->toArray();
    if (results.size() != records.size() || results.isEmpty()) return std::nullopt;
    for (qsizetype i = 0; i < results.size(); ++i) {
        const std::optional<qint64> total =
            wholeNumber(results[i].toObject().value(QStringLiteral("totalSampleSize")));
        if (!total || !records[i].total.value || double(*total) != *records[i].total.value)
            return std::nullopt;
    }
    return results;
}

} // namespace

QByteArray requestBody(const QJsonObject& document) {
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

bool readSensitivity(QVector<ResultRecord>& records, const std::optional<QJsonValue>& answer) {
    const std::optional<QJsonArray> results = resultsFor(records, answer);
    if (!results) return false;
    QVector<SensitivityAnswer> read;
    for (const QJsonValue& v : *results) {
        const QJsonObject result = v.toObject();
        const std::optional<double> target = probability(result.value(QStringLiteral("targetPower")));
        const std::optional<double> f = finiteNumber(result.value(QStringLiteral("effectSizeF")));
        const std::optional<double> c = finiteNumber(result.value(QStringLiteral("meanDifferenceScale")));
        if (!target || !f || *f < 0 || !c || *c < 0) return false;
        read << SensitivityAnswer{*target, *f, *c};
    }
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i].sensitivity = read[i];
    return true;
}

bool readPairwise(QVector<ResultRecord>& records, int groups, bool solvingForSampleSize,
                  const std::optional<QJsonValue>& answer) {
    const std::optional<QJsonArray> results = resultsFor(records, answer);
    if (!results || groups < 2) return false;
    QVector<PairwiseAnswer> read;
    for (const QJsonValue& v : *results) {
        const QJsonObject result = v.toObject();
        PairwiseAnswer row;
        const std::optional<double> alpha = probability(result.value(QStringLiteral("comparisonAlpha")));
        if (!alpha || *alpha <= 0) return false;
        row.comparisonAlpha = *alpha;
        const QJsonArray pairs = result.value(QStringLiteral("pairs")).toArray();
        if (pairs.size() != qsizetype(groups) * (groups - 1) / 2) return false;
        qsizetype index = 0;
        for (int first = 1; first < groups; ++first)
            for (int second = first + 1; second <= groups; ++second) {
                const QJsonObject pair = pairs[index++].toObject();
                const QJsonArray named = pair.value(QStringLiteral("groups")).toArray();
                const std::optional<double> power = probability(pair.value(QStringLiteral("power")));
                if (named.size() != 2 || named[0].toDouble() != first || named[1].toDouble() != second ||
                    !power)
                    return false;
                row.pairs << PairPower{first, second, *power};
            }
        if (solvingForSampleSize) {
            row.targetPower = probability(result.value(QStringLiteral("targetPower")));
            const QJsonValue all = result.value(QStringLiteral("allPairsTotalSampleSize"));
            if (!row.targetPower || (!all.isNull() && !wholeNumber(all))) return false;
            if (!all.isNull()) row.allPairsTotal = wholeNumber(all);
        }
        read << row;
    }
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i].pairwise = read[i];
    return true;
}

bool readContrasts(QVector<ResultRecord>& records, const QStringList& names, bool solvingForSampleSize,
                   const std::optional<QJsonValue>& answer) {
    const std::optional<QJsonArray> results = resultsFor(records, answer);
    if (!results || names.isEmpty()) return false;
    QVector<QVector<ContrastPower>> read;
    for (const QJsonValue& v : *results) {
        const QJsonArray contrasts = v.toObject().value(QStringLiteral("contrasts")).toArray();
        if (contrasts.size() != names.size()) return false;
        QVector<ContrastPower> row;
        for (qsizetype i = 0; i < contrasts.size(); ++i) {
            const QJsonObject contrast = contrasts[i].toObject();
            const std::optional<double> power = probability(contrast.value(QStringLiteral("power")));
            if (contrast.value(QStringLiteral("name")).toString() != names[i] || !power) return false;
            ContrastPower answered{names[i], *power, std::nullopt};
            if (solvingForSampleSize) {
                const QJsonValue total = contrast.value(QStringLiteral("targetTotalSampleSize"));
                if (!total.isNull() && !wholeNumber(total)) return false;
                answered.targetTotal = wholeNumber(total);
            }
            row << answered;
        }
        read << row;
    }
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i].contrasts = read[i];
    return true;
}

namespace {

// A service that lacks the path (404, 405) or fails is not the design's fault; a service that takes the
// path but cannot answer this design says why.
QString refusalOf(int httpStatus, const std::optional<QJsonValue>& body) {
    const std::optional<QString> given = PowerExchange::refusalReason(body);
    if (httpStatus >= 400 && httpStatus <= 499 && httpStatus != 404 && httpStatus != 405 && given)
        return *given;
    return QString();
}

// Posts the document to path; read turns a successful answer into the answers, or none.
template <typename Answer>
void ask(QObject* context, const PowerExchange::ServiceAddress& service, const QString& path,
         const QJsonObject& document,
         std::function<std::optional<QVector<Answer>>(const std::optional<QJsonValue>&)> read,
         std::function<void(const Reply<Answer>&)> done) {
    const tk::URLRequest request = PowerExchange::serviceRequest(
        service.baseAddress, path, requestBody(document), service.timeoutInterval);
    auto* operation = new tk::JSONRequestOperation(
        request,
        [read, done](const tk::URLRequest&, const tk::HTTPURLResponse&,
                     const std::optional<QJsonValue>& json) {
            done(Reply<Answer>{read(json), QString()});
        },
        [done](const tk::URLRequest&, const std::optional<tk::HTTPURLResponse>& response, const tk::Error&,
               const std::optional<QJsonValue>& json) {
            done(Reply<Answer>{std::nullopt, refusalOf(response ? response->statusCode() : 0, json)});
        },
        context);
    operation->start();
}

} // namespace

void askSensitivity(QObject* context, const PowerExchange::ServiceAddress& service,
                    const QJsonObject& document, const QVector<ResultRecord>& records,
                    std::function<void(const Reply<SensitivityAnswer>&)> done) {
    ask<SensitivityAnswer>(
        context, service, sensitivityPath, document,
        [records](const std::optional<QJsonValue>& json) -> std::optional<QVector<SensitivityAnswer>> {
            QVector<ResultRecord> read = records;
            if (!readSensitivity(read, json)) return std::nullopt;
            QVector<SensitivityAnswer> answers;
            for (const ResultRecord& record : read)
                answers << *record.sensitivity;
            return answers;
        },
        std::move(done));
}

void askPairwise(QObject* context, const PowerExchange::ServiceAddress& service, const QJsonObject& document,
                 const QVector<ResultRecord>& records, int groups, bool solvingForSampleSize,
                 std::function<void(const Reply<PairwiseAnswer>&)> done) {
    ask<PairwiseAnswer>(
        context, service, pairwisePath, document,
        [records, groups, solvingForSampleSize](
            const std::optional<QJsonValue>& json) -> std::optional<QVector<PairwiseAnswer>> {
            QVector<ResultRecord> read = records;
            if (!readPairwise(read, groups, solvingForSampleSize, json)) return std::nullopt;
            QVector<PairwiseAnswer> answers;
            for (const ResultRecord& record : read)
                answers << *record.pairwise;
            return answers;
        },
        std::move(done));
}

void askContrasts(QObject* context, const PowerExchange::ServiceAddress& service, const QJsonObject& document,
                  const QVector<ResultRecord>& records, const QStringList& names, bool solvingForSampleSize,
                  std::function<void(const Reply<QVector<ContrastPower>>&)> done) {
    ask<QVector<ContrastPower>>(
        context, service, contrastPath, document,
        [records, names, solvingForSampleSize](
            const std::optional<QJsonValue>& json) -> std::optional<QVector<QVector<ContrastPower>>> {
            QVector<ResultRecord> read = records;
            if (!readContrasts(read, names, solvingForSampleSize, json)) return std::nullopt;
            QVector<QVector<ContrastPower>> answers;
            for (const ResultRecord& record : read)
                answers << *record.contrasts;
            return answers;
        },
        std::move(done));
}

} // namespace FollowUpExchange
