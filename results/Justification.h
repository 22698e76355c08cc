// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StatisticalTest.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The sample-size justification: the paragraph a methods section, a grant proposal or an ethics
// application needs, written from the design and its results as plain values. Numbers appear as the
// results table shows them.
namespace Justification {

struct Row {
    qint64 total = 0;           // the total sample size
    QVector<qint64> groupSizes; // each group's size, in group order
    QString power;              // the power reached, as the service gave it ("0.8123456")
    QString target;             // solving for sample size: the nominal power as the table shows it ("0.80")
    QVector<qint64> recruitPerGroup; // with a dropout allowance: what to recruit per group; else empty
    // The smallest effect the row's sizes detect: with what power ("0.80"), Cohen's f and the scale of
    // the mean differences; none while not known.
    QString sensitivityTarget;
    std::optional<double> smallestF;
    std::optional<double> smallestScale;
    // The weakest pairwise follow-up test of a pair whose means differ: its groups and its power.
    int weakestFirst = 0;
    int weakestSecond = 0;
    std::optional<double> weakestPower;
};

struct Input {
    TestKind test = TestKind::ClassicF;
    bool solvingForSampleSize = false;
    QString alpha;                     // as chosen ("0.05")
    QVector<qint64> relativeSizes;     // one per group
    QStringList means;                 // as typed, one per group
    QStringList variances;             // one common variance, or one per group (Welch's test)
    std::optional<double> cohensF;     // the classic F test's effect size; left out when not given
    QVector<Row> rows;                 // the table's filled rows, in table order
    std::optional<int> dropoutPercent; // the expected dropout, 0 to 50; 0 or none says nothing
    // Where the expected means and variance come from, as the plan keeps it; empty: the placeholder the
    // researcher fills in.
    QString effectSizeSource;
    QString comparisonAlpha; // the Bonferroni level of each pairwise test ("0.05/3")
    // The covariates the analysis adjusts for, "1 covariate (R² = 0.50)"; empty: none.
    QString covariates;
    QString applicationName;
    QString applicationVersion;
};

// Where the paragraph's source of the effect size goes until the researcher writes it in.
inline const QString effectSizeSourcePlaceholder =
    QStringLiteral("[where the expected means and variance come from]");

// The paragraph, one line of text without a line break.
QString paragraph(const Input& input);

// What to recruit so that n remain when dropoutPercent % drop out: the smallest whole m with
// m * (1 - d) >= n, in exact integer arithmetic (9 with 10 % gives 10, not 11).
qint64 recruited(qint64 n, int dropoutPercent);
QVector<qint64> recruited(const QVector<qint64>& groupSizes, int dropoutPercent);

} // namespace Justification
