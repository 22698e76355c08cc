// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultsCopy.h"

#include "ResultCellText.h"

namespace ResultsCopy {

// Turns the plan's result slots into tab-separated text: resultsText builds on tableText and adds
// the given lines, while hasResults tells callers whether there is anything to copy.
bool hasResults(const StudyPlan& plan) {
    return plan.resultsSolvedFor != SolvingFor::None && !plan.resultRecords().isEmpty();
}

QString tableText(const StudyPlan& plan) {
    const QChar tab = QLatin1Char('\t');
    const QChar lineFeed = QLatin1Char('\n');
    QString text = QStringLiteral("Power") + tab + QStringLiteral("Sample Size") + lineFeed;
    // Walks the slots rather than resultRecords(), so an empty slot still gives a line, "-" in
    // both columns.
    for (const std::optional<ResultRecord>& record : plan.results)
        text += powerCellText(record, plan.resultsSolvedFor) + tab + sampleSizeCellText(record) + lineFeed;
    return text;
}

QString resultsText(const StudyPlan& plan, const QStringList& lines) {
    QString text = tableText(plan);
    if (!lines.isEmpty()) text += QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return text;
}

} // namespace ResultsCopy
