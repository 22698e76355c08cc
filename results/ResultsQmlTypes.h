// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The results screen's own QML types, module Sorvex.Results: the power curve's plot, which the
// screen's QML creates, and the curve it draws, which the controller makes.
#include "PlannedContrasts.h"
#include "PowerCurve.h"
#include "PowerCurveItem.h"
#include "ResultAnswers.h"

#include <QtQml/qqml.h>

namespace resultstypes {

struct PowerCurvePlotType {
    Q_GADGET
    QML_FOREIGN(PowerCurveItem)
    QML_NAMED_ELEMENT(PowerCurvePlot)
};

struct PowerCurveType {
    Q_GADGET
    QML_FOREIGN(PowerCurve)
    QML_NAMED_ELEMENT(PowerCurve)
    QML_UNCREATABLE("made by the results screen")
};

struct ResultAnswersType {
    Q_GADGET
    QML_FOREIGN(ResultAnswers)
    QML_NAMED_ELEMENT(ResultAnswers)
    QML_UNCREATABLE("made by the results screen")
};

struct PlannedContrastsType {
    Q_GADGET
    QML_FOREIGN(PlannedContrasts)
    QML_NAMED_ELEMENT(PlannedContrasts)
    QML_UNCREATABLE("made by the results screen")
};

} // namespace resultstypes
