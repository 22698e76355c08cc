// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestNames.h"

#include <algorithm>

namespace TestNames {

TestKind resultsTest(const StudyPlan& plan) {
    for (const ResultRecord& record : plan.resultRecords())
        if (!statisticalTest(record.test).isDefault) return record.test;
    return TestKind::ClassicF;
}

QString resultsHeading(TestKind test) {
    return statisticalTest(test).resultsHeading;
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

} // namespace TestNames
