// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatisticalTest.h"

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
