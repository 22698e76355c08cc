// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatisticalTest.h"

namespace {

std::array<StatisticalTest, 2> makeTable() {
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
    welch.method = QStringLiteral("by Levy's (1978) approximation for Welch's F test");
    welch.followUpTests = QStringLiteral("Welch t tests");
    welch.variancePerGroup = true;
    welch.smallestGroup = 2;
    welch.hasCohensF = false;
    welch.takesCovariates = false;
    welch.isDefault = false;

    return {classic, welch};
}

} // namespace

const std::array<StatisticalTest, 2>& statisticalTests() {
    static const std::array<StatisticalTest, 2> table = makeTable();
    return table;
}

const StatisticalTest& statisticalTest(TestKind kind) {
    for (const StatisticalTest& test : statisticalTests())
        if (test.kind == kind) return test;
    return statisticalTests().front();
}

const StatisticalTest* statisticalTestNamed(const QString& documentName) {
    for (const StatisticalTest& test : statisticalTests())
        if (test.documentName == documentName) return &test;
    return nullptr;
}

TestKind testWithVariances(TestKind current, bool variancePerGroup) {
    if (statisticalTest(current).variancePerGroup == variancePerGroup) return current;
    for (const StatisticalTest& test : statisticalTests())
        if (test.variancePerGroup == variancePerGroup) return test.kind;
    return current;
}
