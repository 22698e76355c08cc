// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StudyPlan.h"

#include <QStringList>

// Study plans the tests share.

// A complete power design: two equal groups, means 1 and 2, variance 1, alpha 0.05, one smallest
// group size (10), every step entered. The overview shows it the next time it is shown.
inline void completePowerDesign(StudyPlan& s) {
    s.solvingFor = SolvingFor::Power;
    s.alpha = WrittenNumber::fromText(QStringLiteral("0.05"));
    s.groupCount = 2;
    s.relativeSizesEntered = true;
    s.smallestGroupSizes[0] = WrittenNumber::fromText(QStringLiteral("10"));
    s.smallestGroupSizesEntered = true;
    s.means[0] = WrittenNumber::fromText(QStringLiteral("1"));
    s.means[1] = WrittenNumber::fromText(QStringLiteral("2"));
    s.variance = WrittenNumber::fromText(QStringLiteral("1"));
    s.meansEntered = true;
}

// Each slot's record as "total power" (and " target" solving for sample size), "-" for none.
inline QStringList recordTexts(const StudyPlan& plan) {
    QStringList out;
    for (const std::optional<ResultRecord>& r : plan.results) {
        if (!r) {
            out << QStringLiteral("-");
            continue;
        }
        QString line = r->total.text + QLatin1Char(' ') + r->actualPower.text;
        if (r->target) line += QLatin1Char(' ') + r->target->text;
        out << line;
    }
    return out;
}
