// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

// The statistical tests the application plans for, one row each: what the document calls a test, how
// the results, the lines under the curve, the report and the overview name it, and what it asks of the
// design. The plan holds the test (StudyPlan::test); whether each group has a variance of its own
// follows from its row. A new test is a value of TestKind and a row in statisticalTests() below; the
// screens, the document and the results read the row.

// The test the powers are for.
enum class TestKind { ClassicF, Welch };

struct StatisticalTest {
    TestKind kind = TestKind::ClassicF;
    // The test's name in the study design document ("statisticalTestList" → "type") and in the results
    // file's first column.
    QString documentName;
    // The test in a line of its own ("Test: one-way ANOVA F test").
    QString name;
    // The test inside a sentence ("A power analysis was conducted for the one-way ANOVA F test ...").
    QString nameInSentence;
    // The short name the design overview's Means and Variances row gives once the step is done, for a
    // test with a variance for each group ("Welch's test").
    QString shortName;
    // The results table's heading.
    QString resultsHeading;
    // How its power is computed, as the justification paragraph's last sentence says it ("Power was
    // computed <method> with ...").
    QString method;
    // The pairwise follow-up tests, plural ("t tests", "Welch t tests").
    QString followUpTests;
    // Whether each group has its own variance (the Means and Variances step shows one field per group)
    // rather than one common to all groups.
    bool variancePerGroup = false;
    // The fewest participants a group may have: a test that estimates every group's variance needs two.
    int smallestGroup = 1;
    // The effect size Cohen's f describes the design for this test (one common variance).
    bool hasCohensF = false;
    // The analysis may adjust for covariates (an analysis of covariance assumes one common variance).
    bool takesCovariates = false;
    // The test a design is for unless it says otherwise: the lines under the curve do not name it beside
    // a power, and a power service that does not name the test of its answers is taken to have
    // computed it. Every other test is named, and its answers must say they are its.
    bool isDefault = false;
};

// Every test, in TestKind order: the table. A new test is a value of TestKind and a row here.
inline const std::array<StatisticalTest, 2>& statisticalTests() {
    static const std::array<StatisticalTest, 2> table = [] {
        StatisticalTest classic;
        classic.kind = TestKind::ClassicF;
        classic.documentName = QStringLiteral("UNIREP");
        classic.name = QStringLiteral("one-way ANOVA F test");
        classic.nameInSentence = QStringLiteral("the one-way ANOVA F test");
        classic.resultsHeading = QStringLiteral("ANOVA Results");
        classic.method = QStringLiteral("from the exact noncentral F distribution");
        classic.followUpTests = QStringLiteral("t tests");
        classic.variancePerGroup = false;
        classic.smallestGroup = 1;
        classic.hasCohensF = true;
        classic.takesCovariates = true;
        classic.isDefault = true;

        StatisticalTest welch;
        welch.kind = TestKind::Welch;
        welch.documentName = QStringLiteral("WELCH");
        welch.name = QStringLiteral("Welch's F test");
        welch.nameInSentence = welch.name;
        welch.shortName = QStringLiteral("Welch's test");
        welch.resultsHeading = QStringLiteral("ANOVA Results: Welch's F test");
        welch.method = QStringLiteral(
            "exactly for Welch's F test (its power given the sample variances, integrated over their "
            "distribution; within 0.0005 of simulations of the test)");
        welch.followUpTests = QStringLiteral("Welch t tests");
        welch.variancePerGroup = true;
        welch.smallestGroup = 2;
        welch.hasCohensF = false;
        welch.takesCovariates = false;
        welch.isDefault = false;
        return std::array<StatisticalTest, 2>{classic, welch};
    }();
    return table;
}

// The row of a test.
const StatisticalTest& statisticalTest(TestKind kind);
// The row whose documentName is name, or null.
const StatisticalTest* statisticalTestNamed(const QString& documentName);
// The test a design is for once its variances are chosen: the current test when it takes that kind of
// variances, else the first test in the table that does.
TestKind testWithVariances(TestKind current, bool variancePerGroup);
