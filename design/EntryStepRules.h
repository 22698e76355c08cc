#pragma once

#include "state/DesignState.h"

#include "toolkit/TextField.h"

#include <QString>

// The rules of the four entry steps (relative sizes, smallest group sizes, means and variance,
// nominal powers) as functions of plain values, so that the screens only move values between
// their controls and the design state.
namespace entrysteps {

// --- Text fields ---

// The longest text a size, mean or variance field keeps.
constexpr int maxFieldLength = 9;

// What a field takes: the characters of its keypad.
enum class FieldKind {
    GroupSize, // digits
    Mean,      // digits, one decimal separator, a minus in front
    Variance,  // digits, one decimal separator
};

// An edit (typing, deleting or pasting `replacement` over `range`) is accepted only when the text
// it leaves has fewer than 10 characters and is made of what the field's keypad offers: digits
// for a group size; for a mean or the variance digits and at most one decimal separator, a point
// or a comma (1.5 or 1,5), and for a mean a minus as its first character. A typed character
// outside that is refused, and so is a paste that holds one or would make the text too long, as
// a whole. Deleting is always accepted: it never leaves a character the keypad does not offer.
bool acceptsEdit(const QString& current, tk::Range range, const QString& replacement, FieldKind kind);

// --- Number of groups ---

// The number of groups as the screens use it: the design state's text read in the user's
// locale (0 when it does not read as a number), kept within 0 to 10 so that it always indexes
// the ten group entries safely.
int groupCount(const QString& numberOfGroups);

// --- Relative sizes ---

// The sliders run from relative size 1 to 10 in whole steps, so that the position the design keeps
// is the relative size its label shows.
constexpr float relativeSizeMinimum = 1.0f;
constexpr float relativeSizeMaximum = 10.0f;
constexpr float relativeSizeStep = 1.0f;

// The relative size a slider position stands for: the whole-number part ("%d"; 2.9 gives "2").
QString relativeSizeText(float position);
// The summary a single move leaves: "Unequal" when its whole-number part is above 1.
QString selectionAfterMove(float position);
// A slider position as stored: "%f" with six decimals and always a point ("3.400000").
QString sliderPositionText(float position);
// A stored slider position read back. Positions are written with a point whatever the locale,
// so they are read with a point too; anything else is read in the user's locale, and what does
// not read at all is 0 (the slider then clamps it to its minimum).
float sliderPositionFromText(const QString& text);

// --- Step statuses ---

inline const QString& complete = DesignState::complete;
inline const QString& incomplete = DesignState::incomplete;

// A step status together with the progress value that goes with it.
struct StatusChange {
    QString status;
    float progress;
};

// The smallest group size and the means and variance steps: the status follows the values; the
// step's share of 0.17 is added when the status becomes "Complete" and taken back when it falls
// from "Complete", so the progress carries the share exactly while the status is "Complete".
StatusChange statusForValues(const QString& previous, bool valuesComplete, float progress);

// The nominal power step: as above while a box is ticked; with none ticked a "Complete" step
// falls to "Incomplete" and an "Incomplete" or never completed ("") step keeps its status.
StatusChange powerStatusForSelection(const QString& previous, bool anyTicked, float progress);

} // namespace entrysteps
