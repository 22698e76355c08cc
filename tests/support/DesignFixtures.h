#pragma once

#include "state/DesignState.h"
#include "state/Progress.h"

// Design states the tests share.

// A complete power design: two equal groups, means 1 and 2, variance 1, alpha 0.05, one smallest
// group size (10), every step done and its share counted (as the step screens count them). The
// overview shows it the next time it is shown.
inline void completePowerDesign(DesignState& s) {
    s.solvingFor = DesignState::solvingForPowerText;
    s.mode = DesignState::modePower;
    s.typeIError = QStringLiteral("0.05");
    s.numberOfGroups = QStringLiteral("2");
    s.relativeGroupSize = QStringLiteral("Equal");
    s.smallestGroupSize = QStringLiteral("10");
    s.sampleSizeResults[0] = DesignValue(QStringLiteral("10"));
    s.smallestGroupSizeStatus = DesignState::complete;
    s.meanOfGroups[0] = QStringLiteral("1");
    s.meanOfGroups[1] = QStringLiteral("2");
    s.varianceOfGroups[0] = QStringLiteral("1");
    s.meansAndVariance = DesignState::complete;
    float p = 0;
    for (int i = 0; i < 6; ++i)
        p = progress::addShare(p);
    s.progressValue = p;
}
