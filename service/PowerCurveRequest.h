// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PowerExchange.h"

#include "state/StatisticalTest.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

struct StudyPlan;

// The further exchange with the power service that gives the results screen its power curve: the study
// design document of the calculation, asked at "/power/power" for the curve's smallest group sizes, and the
// answer read back as points. The sizes and the shown range follow the rule the power server's own
// `sorvex-power --curve` uses (server/core/PowerCurveRange.h).
namespace PowerCurveRequest {

// The path the curve is asked at, whatever the calculation solved for.
inline const QString servicePath = QStringLiteral("/power/power");

// What the curve and the lines under it need of the design, read from the study plan.
struct OneWayDesign {
    QVector<qint64> relativeSizes; // r_i, whole numbers >= 1
    QVector<double> means;         // mu_i
    double variance = 0.0;         // the common variance sigma^2
    // A test with a variance for each group: sigma_i^2, one per group; empty for one common variance.
    QVector<double> groupVariances;
    TestKind test = TestKind::ClassicF;
    double alpha = 0.0;
    int covariates = 0; // the covariates the analysis adjusts for, each taking an error degree of freedom
    QString covariateRSquared; // the share they explain, as the document carries it ("0.50")
    qint64 relativeTotal() const;
    int groups() const { return int(means.size()); }
};

// The design of a plan, or none when it is not a one-way design that the power service could answer
// (fewer than two groups, a mean that does not read as a number, a variance or alpha out of range).
// The test is the plan's; with a variance for each group, every group's variance is read.
std::optional<OneWayDesign> designFromPlan(const StudyPlan& plan);

// Totals spanning more than this ratio are drawn on a logarithmic axis, and the curve's sizes are spread
// evenly along it: the ratio the power server spreads them by too.
double logarithmicRatio();

// Cohen's f of the design (state's cohensF): the classic F test's effect size (the common variance).
double cohensF(const OneWayDesign& design);

// The smallest group sizes to ask for, given the totals of the table's rows. The curve starts where every
// group has the participants the test needs (StatisticalTest::smallestGroup).
QVector<qint64> groupSizes(const OneWayDesign& design, const QVector<qint64>& tableTotals);

// The document with the curve's sizes as its sampleSizeList (texts, as the application sends sizes) and no
// nominal powers, pretty-printed as the calculation's own request.
QByteArray requestBody(const QJsonObject& document, const QVector<qint64>& groupSizes);

// Solving for power with every row below 0.8, the curve goes on to the total that reaches 0.8, as
// `sorvex-power --curve` does: that total is asked first, at reachPath, for the same design with the one
// target 0.8 (reachRequestBody), and joins the table's totals for the range (groupSizes) and the shown part.
inline const QString reachPath = QStringLiteral("/power/samplesize");
bool goesOnToReachedPower(const QVector<double>& rowPowers);
QByteArray reachRequestBody(const QJsonObject& document);
// The total of the answer to reachRequestBody; none unless it is a list of one result with a whole total.
std::optional<qint64> reachedTotal(const std::optional<QJsonValue>& answer);

struct Point {
    qint64 total = 0;
    double power = 0.0;
};

// The points of a successful answer, one per size asked for, in order; none when the answer is not a list
// of that many results with a whole total and a power between 0 and 1.
std::optional<QVector<Point>> pointsFromAnswer(const std::optional<QJsonValue>& answer, qsizetype expected);

// Asks the service for the total that reaches reachedPower (reachRequestBody at reachPath); done gets it,
// or none when there is none (beyond the service's limits, a failed exchange). As askPoints, bound to
// context: when it goes first, done never runs.
void askReachedTotal(QObject* context, const PowerExchange::ServiceAddress& service,
                     const QJsonObject& document, std::function<void(std::optional<qint64>)> done);
// Asks the service for the power at each of the group sizes (requestBody at servicePath); done gets the
// points, on the main thread, or none when the exchange failed or the answer is not the curve's
// (pointsFromAnswer).
void askPoints(QObject* context, const PowerExchange::ServiceAddress& service, const QJsonObject& document,
               const QVector<qint64>& groupSizes,
               std::function<void(const std::optional<QVector<Point>>&)> done);

// The document with every group's mean made the first group's: its power is the test's own type I error.
QJsonObject equalMeansDocument(const QJsonObject& document);

// The points that are shown: up to the first power above 0.999, and at least up to the table's largest total.
QVector<Point> shownPoints(const QVector<Point>& points, qint64 largestTableTotal);

} // namespace PowerCurveRequest
