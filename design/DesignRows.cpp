#include "DesignRows.h"

#include "state/DesignState.h"

namespace designrows {

std::array<Step, rowCount> stepsForMode(int mode) {
    if (mode == DesignState::modeSampleSize)
        return {Step::SolvingFor,        Step::Power,
                Step::TypeIError,        Step::NumberOfGroups,
                Step::RelativeGroupSize, Step::MeansAndVariances};
    return {Step::SolvingFor,        Step::TypeIError,        Step::NumberOfGroups,
            Step::RelativeGroupSize, Step::SmallestGroupSize, Step::MeansAndVariances};
}

bool stepAt(int mode, int row, Step* step) {
    if (row < 0 || row >= rowCount) return false;
    *step = stepsForMode(mode)[std::size_t(row)];
    return true;
}

QString title(Step step) {
    switch (step) {
    case Step::SolvingFor:
        return QStringLiteral("Solving For");
    case Step::TypeIError:
        return QStringLiteral("Type I Error");
    case Step::NumberOfGroups:
        return QStringLiteral("Number of Groups");
    case Step::RelativeGroupSize:
        return QStringLiteral("Relative Group Size");
    case Step::SmallestGroupSize:
        return QStringLiteral("Smallest Group Size");
    case Step::Power:
        return QStringLiteral("Power");
    case Step::MeansAndVariances:
        return QStringLiteral("Means and Variances");
    }
    return {};
}

QString screenIdentifier(Step step) {
    switch (step) {
    case Step::SolvingFor:
        return QStringLiteral("designSolvingForViewController");
    case Step::TypeIError:
        return QStringLiteral("designTypeIErrorRate");
    case Step::NumberOfGroups:
        return QStringLiteral("designNumberOfGroups");
    case Step::RelativeGroupSize:
        return QStringLiteral("relativeSizeViewController");
    case Step::SmallestGroupSize:
        return QStringLiteral("designSmallestGroupSize");
    case Step::Power:
        return QStringLiteral("powerViewController");
    case Step::MeansAndVariances:
        return QStringLiteral("designMeansAndVariance");
    }
    return {};
}

bool needsNumberOfGroups(Step step) {
    return step == Step::RelativeGroupSize || step == Step::MeansAndVariances;
}

bool isOpeningCounted(Step step) {
    return step == Step::SolvingFor || step == Step::TypeIError || step == Step::NumberOfGroups ||
           step == Step::RelativeGroupSize;
}

QString value(Step step, const DesignState& state) {
    switch (step) {
    case Step::SolvingFor:
        return state.solvingFor;
    case Step::TypeIError:
        return state.typeIError;
    case Step::NumberOfGroups:
        return state.numberOfGroups;
    case Step::RelativeGroupSize:
        return state.relativeGroupSize;
    case Step::SmallestGroupSize:
        return state.smallestGroupSizeStatus;
    case Step::Power:
        return state.solvingForPower;
    case Step::MeansAndVariances:
        return state.meansAndVariance;
    }
    return {};
}

QStringList titles(int mode) {
    QStringList out;
    for (Step step : stepsForMode(mode))
        out.append(title(step));
    return out;
}

QStringList details(int mode, const DesignState& state) {
    QStringList out;
    for (Step step : stepsForMode(mode))
        out.append(value(step, state));
    return out;
}

QString iconForDetail(const QString& detail) {
    return detail.isEmpty() || detail == DesignState::incomplete ? incompleteIcon : completeIcon;
}

} // namespace designrows
