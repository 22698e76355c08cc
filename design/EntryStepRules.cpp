// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryStepRules.h"

namespace entrysteps {

namespace {

// Whether the whole text could have been typed on the field's keypad.
bool isKeypadText(const QString& text, FieldKind kind) {
    bool separatorSeen = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only ASCII digits: the power service reads nothing else as a digit.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) continue;
        if (kind == FieldKind::GroupSize) return false;
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (separatorSeen) return false;
            separatorSeen = true;
            continue;
        }
        if (c == QLatin1Char('-') && i == 0 && kind == FieldKind::Mean) continue;
        return false;
    }
    return true;
}

} // namespace

bool acceptsEdit(const QString& current, tk::Range range, const QString& replacement, FieldKind kind) {
    // The toolkit only asks about ranges inside the text; anything else changes nothing.
    if (range.location < 0 || range.length < 0 || range.location + range.length > current.size())
        return false;
    const qsizetype resulting = current.size() - range.length + replacement.size();
    if (resulting > maxFieldLength) return false;
    if (replacement.isEmpty()) return true;
    QString next = current;
    next.replace(range.location, range.length, replacement);
    return isKeypadText(next, kind);
}

int relativeSizeAt(float position) {
    // Truncation toward zero; the slider's range keeps the position well inside an int.
    return static_cast<int>(position);
}

} // namespace entrysteps
