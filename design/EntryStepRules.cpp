#include "EntryStepRules.h"

#include "state/Progress.h"

#include "toolkit/NumberFormatter.h"

#include <QLocale>

#include <algorithm>

namespace entrysteps {

bool acceptsEdit(const QString& current, tk::Range range, const QString& replacement) {
    // The toolkit only asks about ranges inside the text; anything else changes nothing.
    if (range.location < 0 || range.length < 0 || range.location + range.length > current.size())
        return false;
    const qsizetype resulting = current.size() - range.length + replacement.size();
    return resulting <= maxFieldLength;
}

int groupCount(const QString& numberOfGroups) {
    return DesignState::groupCountFrom(tk::NumberFormatter().intValue(numberOfGroups));
}

QString relativeSizeText(float position) {
    // Truncation toward zero; the slider's range keeps the position well inside an int.
    return QString::number(static_cast<int>(position));
}

QString selectionAfterMove(float position) {
    return static_cast<int>(position) > 1 ? QStringLiteral("Unequal") : QStringLiteral("Equal");
}

QString sliderPositionText(float position) {
    // QString::asprintf formats in the C locale: a point whatever the user's locale.
    return QString::asprintf("%f", static_cast<double>(position));
}

float sliderPositionFromText(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (ok) return static_cast<float>(value);
    return tk::NumberFormatter().floatValue(text);
}

StatusChange statusForValues(const QString& previous, bool valuesComplete, float progress) {
    const bool wasComplete = previous == complete;
    if (valuesComplete) return {complete, wasComplete ? progress : progress::addShare(progress)};
    return {incomplete, wasComplete ? progress::removeShare(progress) : progress};
}

StatusChange powerStatusForSelection(const QString& previous, bool anyTicked, float progress) {
    if (anyTicked || previous == complete) return statusForValues(previous, anyTicked, progress);
    return {previous, progress};
}

} // namespace entrysteps
