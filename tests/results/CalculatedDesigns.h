// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Designs calculated as the overview leaves them: the study plan filled, the study design document
// built and the power server's own answer spread over the result slots.

#include "app/SorvexAppDelegate.h"
#include "service/PowerExchange.h"
#include "service/StudyDesignDocument.h"

#include "server/service/PowerService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaType>
#include <QStringList>

struct CalculatedDesign {
    QStringList means;
    QString variance;
    QStringList relativeSizes;
    QStringList smallestGroupSizes; // solving for power, one per size field (empty: not used)
    QList<int> nominalPowerSlots;   // solving for sample size: the ticked boxes 0 to 3 (0.80 ... 0.975)
    QString alpha = QStringLiteral("0.05");
    int covariates = 0;                   // the Covariate step's number (0: not used)
    QString covariatePercent = QString(); // and the percent of the within-group variance they explain
};
Q_DECLARE_METATYPE(CalculatedDesign)

// The worked example: three groups 1:1:2, means 0, 1.5, 3, variance 4.
inline CalculatedDesign workedExample() {
    return {{"0", "1.5", "3"}, "4", {"1", "1", "2"}, {"10", "20"}, {}};
}

// Six groups 1:2:1:2:1:3 with two levels of means.
inline CalculatedDesign sixGroups() {
    return {{"10", "10", "10", "11", "11", "11"}, "2,5", {"1", "2", "1", "2", "1", "3"}, {"5", "", "12"}, {}};
}

// Two groups of relative sizes 1 and 10 with smallest group sizes 1 and 1000: totals from 11 to 11,000.
inline CalculatedDesign wideRange() {
    return {{"0", "0.5"}, "4", {"1", "10"}, {"1", "1000"}, {}};
}

// Ten groups 1:2 in turn with four levels of means, and four smallest group sizes: the longest report.
inline CalculatedDesign tenGroups() {
    return {{"10", "10", "10", "11", "11", "11", "12", "12", "12", "13"},
            "4",
            {"1", "2", "1", "2", "1", "2", "1", "2", "1", "2"},
            {"4", "8", "12", "16"},
            {}};
}

// Four groups 1:1:2:2 solving for sample size with every target ticked.
inline CalculatedDesign fourGroups() {
    return {{"0", "0.5", "1", "1.5"}, "2", {"1", "1", "2", "2"}, {}, {0, 1, 2, 3}};
}

inline CalculatedDesign solvingForSampleSize(CalculatedDesign d, QList<int> ticked) {
    d.smallestGroupSizes.clear();
    d.nominalPowerSlots = std::move(ticked);
    return d;
}

// Fills the study plan, builds the document and answers it with the power server's computation.
// Returns the server's answer.
inline QJsonArray calculate(SorvexAppDelegate& s, const CalculatedDesign& d) {
    const bool power = d.nominalPowerSlots.isEmpty();
    s.solvingFor = power ? SolvingFor::Power : SolvingFor::SampleSize;
    s.alpha = WrittenNumber::fromText(d.alpha);
    s.groupCount = int(d.means.size());
    s.relativeSizesEntered = true;
    for (qsizetype i = 0; i < d.means.size(); ++i) {
        s.means[size_t(i)] = WrittenNumber::fromText(d.means[i]);
        s.relativeSizes[size_t(i)] = d.relativeSizes[i].toInt();
    }
    s.variance = WrittenNumber::fromText(d.variance);
    s.meansEntered = true;
    const QStringList sizes = d.smallestGroupSizes + QStringList{"", "", "", ""};
    for (int i = 0; i < 4; ++i) {
        s.smallestGroupSizes[size_t(i)] = WrittenNumber::fromText(sizes[i]);
        s.targets[size_t(i)] = d.nominalPowerSlots.contains(i);
    }
    s.covariateCount = d.covariates;
    s.covariatePercent = WrittenNumber::fromText(d.covariatePercent);
    const QByteArray body = createStudyDesignDocument(s);
    const auto answer = sorvex::power::PowerService::answer(
        power ? sorvex::power::SolveFor::Power : sorvex::power::SolveFor::SampleSize, body.toStdString());
    const QJsonArray results = QJsonDocument::fromJson(QByteArray::fromStdString(answer.body)).array();
    PowerExchange::fillResultSlots(s, results);
    return results;
}
