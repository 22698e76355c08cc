// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StatisticalTest.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

// The study plan: what the user has entered for the design and what the last calculation answered,
// as typed values. The screens write parsed values into it and format what they show from it; the
// step table (design/DesignSteps), the study design document (service/StudyDesignDocument) and the
// results (results/) read it. Qt Core only: it knows nothing of the toolkit or of drawing.

// What the calculation solves for.
enum class SolvingFor { None, Power, SampleSize };

// A number together with the text it was written as: typed by the user ("1,5", kept with its comma for
// the document) or sent by the power service ("0.8034", kept for the results file). value is the text
// read with a decimal point or comma, none when it does not read ("", "-", ".").
struct WrittenNumber {
    QString text;
    std::optional<double> value;

    static WrittenNumber fromText(const QString& text);
    // The shortest decimal text that reads back as the same number ("57", "0.8123456").
    static WrittenNumber fromNumber(double value);
    bool isEmpty() const { return text.isEmpty(); }
    bool operator==(const WrittenNumber& other) const { return text == other.text && value == other.value; }
    bool operator!=(const WrittenNumber& other) const { return !(*this == other); }
};

// The smallest effect a row's group sizes detect with a target power (the row's own when solving for
// sample size, else 0.80): Cohen's f, and the scale c of the mean differences at which the means
// mu + c (mu_i - mu) reach that power.
struct SensitivityAnswer {
    double targetPower = 0.0;
    double effectSizeF = 0.0;
    double meanDifferenceScale = 0.0;
    bool operator==(const SensitivityAnswer& o) const {
        return targetPower == o.targetPower && effectSizeF == o.effectSizeF &&
               meanDifferenceScale == o.meanDifferenceScale;
    }
};

// The power of the t test between groups first and second (counted from 1).
struct PairPower {
    int first = 0;
    int second = 0;
    double power = 0.0;
    bool operator==(const PairPower& o) const {
        return first == o.first && second == o.second && power == o.power;
    }
};

// The pairwise follow-up tests of a row at the Bonferroni level alpha / m, every pair in the order
// (1, 2), (1, 3), ..., (k - 1, k).
struct PairwiseAnswer {
    double comparisonAlpha = 0.0;
    QVector<PairPower> pairs;
    // Solving for sample size: the row's target, and the smallest total at which every pair whose
    // means differ reaches it (none: no total within the service's limit does).
    std::optional<double> targetPower;
    std::optional<qint64> allPairsTotal;
    bool operator==(const PairwiseAnswer& o) const {
        return comparisonAlpha == o.comparisonAlpha && pairs == o.pairs && targetPower == o.targetPower &&
               allPairsTotal == o.allPairsTotal;
    }
};

// A planned contrast of the group means, asked for on the results screen: its name and one coefficient
// per group (as typed; they add up to 0).
struct PlannedContrast {
    QString name;
    QVector<WrittenNumber> coefficients;
    bool operator==(const PlannedContrast& o) const {
        return name == o.name && coefficients == o.coefficients;
    }
};

// The power of a planned contrast at a row; solving for sample size also the smallest total at which it
// reaches the row's target (none: no total within the service's limit does).
struct ContrastPower {
    QString name;
    double power = 0.0;
    std::optional<qint64> targetTotal;
    bool operator==(const ContrastPower& o) const {
        return name == o.name && power == o.power && targetTotal == o.targetTotal;
    }
};

// The answer for one row of the results table. New answers for a row (a sensitivity, pairwise powers)
// become further members here, filled where the service's answer is read (service/PowerExchange) and
// read by the results screen and the export.
struct ResultRecord {
    // 0 to 3: the smallest group size field (solving for power) or nominal power box (solving for sample
    // size) the row answers; the results table shows it in row slot + 1.
    int slot = 0;
    WrittenNumber total;
    // The total shared out by the relative sizes: total / sum r times r_i, one per group.
    QVector<qint64> groupSizes;
    WrittenNumber actualPower;
    // The nominal power aimed for, solving for sample size.
    std::optional<WrittenNumber> target;
    TestKind test = TestKind::ClassicF;
    // The further answers for the row, asked of the power service after the table's; none until
    // they have arrived (service/FollowUpExchange).
    std::optional<SensitivityAnswer> sensitivity;
    std::optional<PairwiseAnswer> pairwise;
    // The powers of the planned contrasts, in the plan's order, once asked for and answered.
    std::optional<QVector<ContrastPower>> contrasts;

    bool operator==(const ResultRecord& other) const;
};

// Cohen's f = sqrt(sum w_i (mu_i - mu)^2 / sigma^2), with w_i = r_i / sum r and mu = sum w_i mu_i: the
// classic F test's effect size (the common variance).
double cohensF(const QVector<qint64>& relativeSizes, const QVector<double>& means, double variance);

struct StudyPlan {
    static constexpr int maxGroups = 10;
    static constexpr int minGroups = 2;
    // Smallest group size fields, nominal power boxes and result rows.
    static constexpr int slotCount = 4;

    // The texts of the four nominal power boxes, as the document carries them.
    static inline const std::array<QString, slotCount> targetTexts = {
        QStringLiteral("0.80"), QStringLiteral("0.90"), QStringLiteral("0.95"), QStringLiteral("0.975")};

    // --- The design ---
    SolvingFor solvingFor = SolvingFor::None;
    // As the picker wrote it ("0.05"); empty until chosen.
    WrittenNumber alpha;
    // 2 to 10; 0 until chosen.
    int groupCount = 0;
    // Whole numbers 1 to 10, one per group.
    std::array<int, maxGroups> relativeSizes = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<WrittenNumber, maxGroups> means;
    // The test the design is for (state/StatisticalTest): whether the groups share one variance or each
    // has its own follows from it.
    TestKind test = TestKind::ClassicF;
    // The one variance of all groups, read when the test takes one.
    WrittenNumber variance;
    // One variance per group, read when the test takes a variance for each group. Both are kept while
    // the other is in use, so that switching back brings back what was typed.
    std::array<WrittenNumber, maxGroups> groupVariances;
    // Solving for power: up to four smallest group sizes, as typed (digits only).
    std::array<WrittenNumber, slotCount> smallestGroupSizes;
    // Solving for sample size: the ticked nominal power boxes (targetTexts).
    std::array<bool, slotCount> targets = {false, false, false, false};
    // The share of participants expected to drop out, in whole percent from 0 to 50, as the results
    // screen's "Expected dropout" field sets it; none while the field is empty.
    std::optional<int> dropoutPercent;
    static constexpr int maxDropoutPercent = 50;
    // The study's title, typed on the results screen for the report; empty: none.
    QString studyTitle;
    // Where the expected means and variances come from, for the justification paragraph; empty: the
    // paragraph keeps a placeholder for the researcher to fill in.
    QString effectSizeSource;
    // The optional Covariate step: the number of covariates the analysis adjusts for (0: none, an
    // analysis of variance) and the percent of the within-group variance they explain together, as typed.
    int covariateCount = 0;
    WrittenNumber covariatePercent;
    static constexpr int maxCovariates = 5;
    static constexpr int maxCovariatePercent = 95;
    // The planned contrasts the results screen asks about, in order (at most maxContrasts).
    QVector<PlannedContrast> contrasts;
    static constexpr int maxContrasts = 10;

    // Whether a step with a status has been entered once: until then its row shows no status, after it
    // "Incomplete" while the step is not done. The relative sizes count as chosen once entered.
    bool relativeSizesEntered = false;
    bool smallestGroupSizesEntered = false;
    bool meansEntered = false;
    // Set once a box has been ticked: leaving the screen with none ticked before that shows nothing.
    bool targetsEntered = false;

    // --- The last calculation ---
    // What it solved for, and its rows by slot (none: the slot was not used).
    SolvingFor resultsSolvedFor = SolvingFor::None;
    std::array<std::optional<ResultRecord>, slotCount> results;
    // The study design document it sent. A reset keeps it: the export still attaches it.
    std::optional<QJsonObject> lastDocument;

    // --- Readings ---
    // Whether each group has its own variance: the test's.
    bool variancePerGroup() const { return statisticalTest(test).variancePerGroup; }
    // "Power", "Sample Size", or "".
    QString solvingForText() const;
    // "Equal" when every one of the groups has relative size 1, else "Unequal".
    QString relativeSizesSummary() const;
    qint64 relativeTotal() const;
    // The number of groups chosen, and every group's mean and the variance (or each group's variance)
    // typed.
    bool meansAndVarianceComplete() const;
    bool anySmallestGroupSize() const;
    bool anyTarget() const;
    // The result records in slot order.
    QVector<ResultRecord> resultRecords() const;
    // Whether the analysis adjusts for covariates: a number of them and the percent they explain, with a
    // test that takes them.
    bool hasCovariates() const;
    // The share the covariates explain as the document carries it, two decimals at least ("0.50").
    QString covariateRSquaredText() const;
    // Cohen's f of the planned means and the common variance (cohensF below); none while a mean or the
    // variance is missing, or for a test with no one effect size (each group with its own variance).
    std::optional<double> cohensF() const;

    // Back to the launch values; the last document stays.
    void reset();

    bool operator==(const StudyPlan& other) const;
    bool operator!=(const StudyPlan& other) const { return !(*this == other); }

    // The plan the running application's screens work on, or null before there is one.
    static StudyPlan* shared();
    static void setShared(StudyPlan* plan);
};

// The fixed texts the rules compare or write.
namespace plantext {
inline const QString power = QStringLiteral("Power");
inline const QString sampleSize = QStringLiteral("Sample Size");
inline const QString complete = QStringLiteral("Complete");
inline const QString incomplete = QStringLiteral("Incomplete");
inline const QString relativeSizesEqual = QStringLiteral("Equal");
inline const QString relativeSizesUnequal = QStringLiteral("Unequal");
// The icon at the right of every design and results screen's navigation bar.
inline const QString productIcon = QStringLiteral("SorvexIconNoBG48x48.png");
} // namespace plantext

// Whether a number counts participants: a whole number from 1 up to 2^53, the largest up to which double
// precision holds every whole number exactly.
bool isWholeCount(double value);

// The shortest decimal text that reads back as the same double ("57", "0.8123456", "1e+21").
QString shortestDecimalText(double value);
