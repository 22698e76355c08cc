// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "service/PowerCurveRequest.h"
#include "state/StudyPlan.h"

#include <QString>

// How the results name the test their powers are for, and the one line that warns when the classic F
// test would not hold its type I error for the design.
namespace TestNames {

inline const QString classicTypeIErrorWarning = QStringLiteral(
    "With variances this unequal and unequal group sizes, the classic F test's type I error is "
    "not alpha; the powers shown are those of Welch's F test.");
// Variances whose largest over smallest exceeds this, with unequal group sizes, upset the classic test.
constexpr double varianceRatioLimit = 2.0;

// Welch's test is approximate itself: with equal means it rejects at its own rate, which the service answers
// as the power of the design with its means made equal. Beyond this distance from alpha the results say so.
constexpr double testSizeTolerance = 0.005;
// "Welch's test rejects equal means 6.5 % of the time in this design, not 5 %"; empty within
// testSizeTolerance of alpha.
QString testSizeLine(double size, double alpha);

// The test of the last calculation's results: a test other than the default one when any record says so.
TestKind resultsTest(const StudyPlan& plan);
// The results table's heading (StatisticalTest::resultsHeading).
QString resultsHeading(TestKind test);
// The heading of the last calculation's results: the test's, or for a calculation adjusted for covariates
// "ANCOVA with 1 covariate (R² = 0.50)", as the document it sent says.
QString resultsHeading(const StudyPlan& plan);
// "1 covariate (R² = 0.50)" when the last calculation was adjusted for covariates, else empty.
QString covariatesOf(const StudyPlan& plan);
// "1 covariate (R² = 0.50)": count covariates explaining the share rSquared (as the document carries it).
QString covariatesText(int count, const QString& rSquared);
// The test of a calculation adjusted for covariates: "ANCOVA with 1 covariate (R² = 0.50)".
QString ancovaName(const QString& covariates);

// The warning line for a design with a variance for each group whose largest over smallest exceeds
// varianceRatioLimit and whose relative group sizes are not all equal; empty for every other design.
QString typeIErrorWarning(const PowerCurveRequest::OneWayDesign& design);

} // namespace TestNames
