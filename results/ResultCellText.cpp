#include "ResultCellText.h"

#include "state/DesignState.h"

namespace {

QString withoutMarker(const QString& text) {
    return text == DesignState::noSelection || text == DesignState::notApplicable ? QStringLiteral("-")
                                                                                  : text;
}

} // namespace

QString powerCellText(const DesignValue& powerResult, const QString& solvingFor) {
    // A marker is a marker before it is cut: "NoSelection" never shows as "NoSel".
    const QString text = withoutMarker(powerResult.text());
    if (solvingFor == DesignState::solvingForPowerText && text.size() > 5) return withoutMarker(text.left(5));
    return text;
}

QString sampleSizeCellText(const DesignValue& sampleSizeResult) {
    return withoutMarker(sampleSizeResult.text());
}
