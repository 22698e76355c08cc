// SPDX-License-Identifier: GPL-3.0-or-later
#include "StudyDesignOpening.h"

#include "PlanNotes.h"

#include <QRegularExpression>

namespace StudyDesignOpening {

std::optional<QString> alphaProblem(const QString& alpha) {
    // The step's wheels: "0.", a first decimal 0 to 9 and a second 1 to 9.
    static const QRegularExpression offered(QStringLiteral(R"(^0\.[0-9][1-9]$)"));
    if (offered.match(alpha).hasMatch()) return std::nullopt;
    return QStringLiteral(
               "The type I error rate \"%1\" is not one the Type I Error step offers (0.01 to 0.99, "
               "written with two decimals, the second not 0).")
        .arg(alpha);
}

Opened planOf(const StudyDesignImport::Design& design) {
    Opened out;
    if (const std::optional<QString> problem = alphaProblem(design.alpha)) {
        out.error = *problem;
        return out;
    }
    StudyPlan plan;
    plan.solvingFor = design.solvingForSampleSize ? SolvingFor::SampleSize : SolvingFor::Power;
    plan.alpha = WrittenNumber::fromText(design.alpha);
    plan.groupCount = design.groups;
    plan.relativeSizesEntered = true;
    plan.meansEntered = true;
    for (int i = 0; i < design.groups; ++i) {
        plan.relativeSizes[size_t(i)] = design.relativeSizes.value(i).toInt();
        plan.means[size_t(i)] = WrittenNumber::fromText(design.means.value(i));
    }
    plan.test = design.test;
    if (plan.variancePerGroup()) {
        // One variance given for a test that takes one per group is every group's: the test stays.
        for (int i = 0; i < design.groups; ++i)
            plan.groupVariances[size_t(i)] =
                WrittenNumber::fromText(design.variances.value(design.variances.size() == 1 ? 0 : i));
    } else {
        plan.variance = WrittenNumber::fromText(design.variances.first());
    }
    if (design.solvingForSampleSize) {
        plan.targetsEntered = true;
        for (const int slot : design.nominalPowerSlots)
            plan.targets[size_t(slot)] = true;
    } else {
        plan.smallestGroupSizesEntered = true;
        for (int i = 0; i < int(design.groupSizes.size()) && i < StudyPlan::slotCount; ++i)
            plan.smallestGroupSizes[size_t(i)] = WrittenNumber::fromText(design.groupSizes[i]);
    }
    plan.covariateCount = design.covariateCount;
    if (design.covariateCount > 0) plan.covariatePercent = WrittenNumber::fromText(design.covariatePercent);
    for (const StudyDesignImport::Design::Contrast& contrast : design.contrasts) {
        PlannedContrast planned{contrast.name, {}};
        for (const QString& c : contrast.coefficients)
            planned.coefficients << WrittenNumber::fromText(c);
        plan.contrasts << planned;
    }
    out.plan = plan;
    return out;
}

Opened openFile(const QString& path) {
    const StudyDesignImport::Outcome read = StudyDesignImport::readFile(path);
    if (!read.isRead()) return Opened{std::nullopt, read.error};
    Opened opened = planOf(*read.design);
    // The dropout, the title and the source of the effect size saved beside the document.
    if (opened.plan) PlanNotes::readBeside(path, *opened.plan);
    return opened;
}

} // namespace StudyDesignOpening
