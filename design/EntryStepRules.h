// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TextField.h"

#include <QString>

// The rules of the four entry steps (relative sizes, smallest group sizes, means and variance,
// nominal powers) as functions of plain values, so that the screens only move values between
// their controls and the study plan.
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

// --- Relative sizes ---

// The sliders run from relative size 1 to 10 in whole steps, so that the position the design keeps
// is the relative size its label shows.
constexpr float relativeSizeMinimum = 1.0f;
constexpr float relativeSizeMaximum = 10.0f;
constexpr float relativeSizeStep = 1.0f;

// The relative size a slider position stands for: its whole-number part (2.9 gives 2).
int relativeSizeAt(float position);

} // namespace entrysteps
