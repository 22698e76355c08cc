// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestNames.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace TestNames {

TestKind resultsTest(const StudyPlan& plan) {
    for (const ResultRecord& record : plan.resultRecords())
        if (!statisticalTest(record.test).isDefault) return record.test;
    return TestKind::ClassicF;
}

QString resultsHeading(TestKind test) {
    return statisticalTest(test).resultsHeading;
}

QString covariatesOf(const StudyPlan& plan) {
    if (!plan.lastDocument) return QString();
    const QJsonObject covariate = plan.lastDocument->value(QStringLiteral("covariate")).toObject();
    const int count = covariate.value(QStringLiteral("count")).toString().toInt();
    if (count < 1) return QString();
    return covariatesText(count, covariate.value(QStringLiteral("rSquared")).toString());
}

QString covariatesText(int count, const QString& rSquared) {
    return QStringLiteral("%1 %2 (R² = %3)")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("covariate") : QStringLiteral("covariates"))
        .arg(rSquared);
}

QString ancovaName(const QString& covariates) {
    return QStringLiteral("ANCOVA with ") + covariates;
}

QString resultsHeading(const StudyPlan& plan) {
    const QString covariates = covariatesOf(plan);
    if (!covariates.isEmpty()) return ancovaName(covariates);
    return resultsHeading(resultsTest(plan));
}

QString typeIErrorWarning(const PowerCurveRequest::OneWayDesign& design) {
    if (design.groupVariances.size() < 2) return QString();
    const auto [smallest, largest] =
        std::minmax_element(design.groupVariances.cbegin(), design.groupVariances.cend());
    const bool unequalSizes = std::adjacent_find(design.relativeSizes.cbegin(), design.relativeSizes.cend(),
                                                 std::not_equal_to<>()) != design.relativeSizes.cend();
    if (!unequalSizes || !(*largest > varianceRatioLimit * *smallest)) return QString();
    return classicTypeIErrorWarning;
}

namespace {

// A rate in percent with at most one decimal: 6.5, 5, 2.5.
QString percentText(double rate) {
    QString text = QString::number(100.0 * rate, 'f', 1);
    if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
    return text;
}

} // namespace

QString testSizeLine(double size, double alpha) {
    if (!(std::abs(size - alpha) > testSizeTolerance)) return QString();
    return QStringLiteral("Welch's test rejects equal means %1 % of the time in this design, not %2 %")
        .arg(percentText(size), percentText(alpha));
}

} // namespace TestNames
