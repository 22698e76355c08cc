#pragma once

#include <QString>
#include <QStringList>

#include <array>

struct DesignState;

// The six rows of the design overview: which step each row stands for in each mode, what the
// row shows, and what opening it involves. Plain rules over the design state, so that the
// overview only moves them into its table.
namespace designrows {

enum class Step {
    SolvingFor,
    TypeIError,
    NumberOfGroups,
    RelativeGroupSize,
    SmallestGroupSize,
    Power, // the nominal power step, listed when solving for sample size
    MeansAndVariances,
};

constexpr int rowCount = 6;

// The steps in row order. Mode 2 (solving for sample size) lists the nominal power step second
// and no smallest group size step; every other mode lists the power design's steps.
std::array<Step, rowCount> stepsForMode(int mode);

// The step of a row, or false when the row does not exist.
bool stepAt(int mode, int row, Step* step);

// The row title ("Solving For", "Power", ...).
QString title(Step step);
// The storyboard identifier of the step's screen.
QString screenIdentifier(Step step);

// The relative group size and the means and variances steps wait for a number of groups.
bool needsNumberOfGroups(Step step);
// The steps whose share of the progress the overview adds when they are first opened.
bool isOpeningCounted(Step step);

// The step's value or status in the design state, as its row shows it.
QString value(Step step, const DesignState& state);

// The row titles and detail texts of a mode, in row order.
QStringList titles(int mode);
QStringList details(int mode, const DesignState& state);

// The row icon for a detail text: incomplete for "" and "Incomplete", complete for anything else.
inline const QString completeIcon = QStringLiteral("complete_icon.png");
inline const QString incompleteIcon = QStringLiteral("incomplete_icon.png");
QString iconForDetail(const QString& detail);

} // namespace designrows
