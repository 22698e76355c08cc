// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EvaluationCounter.h"
#include "TableRows.h"
#include "server/core/AnovaDesign.h"
#include "server/core/ComputeBudget.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace sorvex::power {

// The t test that compares two groups: its degrees of freedom and the noncentrality of its statistic.
struct PairTest {
    double df = 1.0;
    double noncentrality = 0.0;
    // The covariates the test is adjusted for (an analysis of covariance): with q of them, random and normal
    // alike in every group, the noncentrality given them is noncentrality * sqrt(1 - B), B ~ Beta(q / 2, (df
    // + 1) / 2) (by Hotelling's T^2 of the groups' covariate means against their within-group sums of
    // squares), df = N - k - q, and the noncentrality above is the one of the error variance sigma^2 (1 -
    // R^2). The power is the expectation over B.
    int covariates = 0;
    // Welch's test: its power is the test's own (WelchTestPower::twoGroupPower), from the pair as it is.
    bool welchTest = false;
    double meanDifference = 0.0, varianceI = 1.0, varianceJ = 1.0, sizeI = 2.0, sizeJ = 2.0;

    // With the analysis's pooled error: variance sigma^2 on N - k degrees of freedom, noncentrality
    // (mu_i - mu_j) / sqrt(sigma^2 (1/n_i + 1/n_j)).
    static PairTest pooled(double meanDifference, double variance, double sizeI, double sizeJ,
                           double errorDf);
    // Welch's test, each group with its own variance: noncentrality (mu_i - mu_j) / sqrt(v_i + v_j) with
    // v = sigma^2 / n, and Satterthwaite's df (v_i + v_j)^2 / (v_i^2 / (n_i - 1) + v_j^2 / (n_j - 1)), which
    // guide the sample-size search; the power is the test's own. Both sizes must be 2 or more.
    static PairTest welch(double meanDifference, double varianceI, double varianceJ, double sizeI,
                          double sizeJ);
};

// The power of two-sided t tests, exact: P(|T| > t) for T noncentral t(df, noncentrality), t the upper
// alpha/2 quantile of the central t(df), as the one upper tail P(F > t^2) of the noncentral F(1, df,
// noncentrality^2), with Boost.Math's distributions; 1 where the noncentrality leaves a type II error below
// half an ulp; for Welch's t test the expectation over the sample variances (WelchTestPower::twoGroupPower).
// One object serves one
// request: it keeps the critical values and powers it has computed and counts the evaluations of the
// distributions against the request's limits.
class TwoSidedTPower {
public:
    explicit TwoSidedTPower(ComputeBudget* budget = nullptr) : counter_(budget, "t") {}

    // Throws DesignError (422) when the power cannot be computed in double precision or the budget is spent.
    double power(const PairTest& test, double alpha);

    long evaluations() const { return counter_.evaluations(); }

private:
    double criticalValue(double df, double alpha);
    // The power of the test without covariates, at |noncentrality| delta > 0.
    double plainPower(double df, double delta, double alpha);
    double welchPower(const PairTest& test, double alpha);

    EvaluationCounter counter_;
    std::map<std::pair<double, double>, double> criticalValues_;  // by df and alpha
    std::map<std::tuple<double, double, double>, double> powers_; // by df, |noncentrality| and alpha
    // With covariates: by df, |noncentrality|, alpha and covariates.
    std::map<std::tuple<double, double, double, int>, double> adjustedPowers_;
    std::map<std::vector<double>, double> welchPowers_; // by the pair and alpha
};

// The groups of a design as the pairwise comparisons see them, and the follow-up test of the design's test
// (StatisticalTest::pairwise). For the pooled error (the one-way ANOVA's own test) every group has the
// common variance; for a test with a variance for each group each its own.
struct PairwiseGroups {
    std::vector<double> means;
    std::vector<std::int64_t> relativeSizes;
    std::vector<double> variances; // one per group
    const StatisticalTest* test = &statisticalTest(TestKind::Unirep);
    Covariates covariates; // with the pooled error only

    // As the design's test reads them.
    static PairwiseGroups of(const AnovaDesign& design);
};

// The power of the follow-up comparison of one pair of groups (counted from 1).
struct PairPower {
    int groupI = 0;
    int groupJ = 0;
    double power = 0.0;
};

// The pairwise follow-ups of one row of the results table.
struct PairwiseRow {
    TableRow row;
    double comparisonAlpha = 0.0; // alpha / m, m = k(k - 1) / 2 (Bonferroni)
    std::vector<PairPower> pairs; // (1, 2), (1, 3), ..., (k - 1, k)
    // When the document solves for sample size: the smallest total at which every pair whose means differ
    // reaches the row's target, none when no total within the limit does.
    std::optional<std::int64_t> allPairsTotalSampleSize;
};

// The two-sided t test of every pair of groups at the Bonferroni level alpha / m, for each row of the results
// table (TableRows.h), beta and sigma scales applied as in the overall test.
class PairwiseComparisons {
public:
    // Most pairwise powers one answer may hold (rows x pairs).
    static constexpr std::size_t maxPairPowers = 100'000;

    // Throws DesignError as the table's answer would, and 422 beyond maxPairPowers or when the budget is
    // spent.
    static std::vector<PairwiseRow> analyse(const AnovaDesign& design, const PairwiseGroups& groups,
                                            SolveFor solveFor, ComputeBudget& budget);
    // The answer of /power/pairwise: a list with one object per row, {"alpha", "betaScale", "sigmaScale",
    // "totalSampleSize", "comparisonAlpha", "pairs": [{"groups": [i, j], "power"}, ...]}, and when the
    // document solves for sample size also "targetPower" and "allPairsTotalSampleSize" (null when no total
    // within the limit reaches the target for every pair).
    static std::string json(const std::vector<PairwiseRow>& rows);
};

} // namespace sorvex::power
