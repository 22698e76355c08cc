// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PowerExchange.h"

#include "state/StudyPlan.h"

#include "server/core/PowerLimits.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// The further questions asked of the power service about the rows of the results table: the smallest
// effect each row's sizes detect ("/power/sensitivity") and the power of each pairwise follow-up test
// ("/power/pairwise"). Both take the table's own study design document and answer one result per row
// of the table, in its order; reading an answer fills the rows' result records.
namespace FollowUpExchange {

inline const QString sensitivityPath = QStringLiteral("/power/sensitivity");
inline const QString pairwisePath = QStringLiteral("/power/pairwise");
inline const QString contrastPath = QStringLiteral("/power/contrast");
// The largest total the power service searches up to for the all-pairs total: the built-in server's limit.
inline constexpr qint64 largestSearchedTotal = sorvex::power::PowerLimits::maxTotalSampleSize;

// The document as the calculation sent it, pretty-printed as the calculation's own request.
QByteArray requestBody(const QJsonObject& document);

// A sensitivity answer read into the records (in table order): one result per record, each with the
// record's total, a target power between 0 and 1 and a finite f and c at or above 0. False, with the
// records unchanged, for anything else.
bool readSensitivity(QVector<ResultRecord>& records, const std::optional<QJsonValue>& answer);

// A pairwise answer read into the records: one result per record with the record's total, a comparison
// alpha between 0 and 1 and the k (k - 1) / 2 pairs of the groups in order, each with a power between
// 0 and 1; solving for sample size also the target and the all-pairs total (a whole number, or null).
// False, with the records unchanged, for anything else.
bool readPairwise(QVector<ResultRecord>& records, int groups, bool solvingForSampleSize,
                  const std::optional<QJsonValue>& answer);

// A contrast answer read into the records: one result per record with the record's total and, for each
// of the contrasts named, in their order, its name and a power between 0 and 1; solving for sample size
// also each one's target total (a whole number, or null). False, with the records unchanged, for anything
// else.
bool readContrasts(QVector<ResultRecord>& records, const QStringList& names, bool solvingForSampleSize,
                   const std::optional<QJsonValue>& answer);

// What a further question got back: one answer per record asked about, in their order; or none, and then
// refusal is the reason a service that takes the path gave for not answering this design (a status from
// 400 to 499 other than 404 and 405, with a reason), empty when the answer is simply not available (no
// such path, a failed exchange, an answer that is not for these records).
template <typename Answer> struct Reply {
    std::optional<QVector<Answer>> answers;
    QString refusal;
};

// Ask the service about the records with the calculation's document; done gets the reply on the main
// thread, unless context has gone first: then nothing runs.
void askSensitivity(QObject* context, const PowerExchange::ServiceAddress& service,
                    const QJsonObject& document, const QVector<ResultRecord>& records,
                    std::function<void(const Reply<SensitivityAnswer>&)> done);
void askPairwise(QObject* context, const PowerExchange::ServiceAddress& service, const QJsonObject& document,
                 const QVector<ResultRecord>& records, int groups, bool solvingForSampleSize,
                 std::function<void(const Reply<PairwiseAnswer>&)> done);
// The document must carry the contrasts (its "contrastList"); their names are what the answer is read by.
void askContrasts(QObject* context, const PowerExchange::ServiceAddress& service, const QJsonObject& document,
                  const QVector<ResultRecord>& records, const QStringList& names, bool solvingForSampleSize,
                  std::function<void(const Reply<QVector<ContrastPower>>&)> done);

} // namespace FollowUpExchange
