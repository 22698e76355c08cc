#pragma once

// The design's progress is a single-precision sum of shares of 0.17, one per completed step.
// Every change is made in double precision on the single-precision value and rounded back.
namespace progress {

constexpr double share = 0.17;

// single(double(old) + delta)
inline float add(float old, double delta) {
    return static_cast<float>(static_cast<double>(old) + delta);
}
inline float addShare(float old) {
    return add(old, share);
}
inline float removeShare(float old) {
    return add(old, -share);
}

// The value a progress bar shows: limited to 0…1.
inline float limited(float value) {
    return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

// Whole percent, truncated toward zero from single(displayed × 100).
inline int percent(float displayed) {
    return static_cast<int>(static_cast<float>(static_cast<double>(displayed) * 100.0));
}

// The design counts as complete when the displayed value is exactly 1.0.
inline bool isComplete(float displayed) {
    return displayed == 1.0f;
}

} // namespace progress
