// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlannedContrasts.h"

#include "ResultCellText.h"

#include "service/FollowUpExchange.h"
#include "service/StudyDesignDocument.h"

#include <cmath>

namespace {

QStringList coefficientTexts(const PlannedContrast& contrast) {
    QStringList out;
    for (const WrittenNumber& c : contrast.coefficients)
        out << c.text;
    return out;
}

// The plan's records whose contrasts have been answered, in table order.
QVector<ResultRecord> answered(const StudyPlan& plan) {
    QVector<ResultRecord> out;
    for (const ResultRecord& record : plan.resultRecords())
        if (record.contrasts && record.contrasts->size() == plan.contrasts.size()) out << record;
    return out;
}

QString totalText(const ResultRecord& record) {
    return QStringLiteral("N = %1").arg(record.total.text);
}

} // namespace

PlannedContrasts::PlannedContrasts(QObject* parent) : QObject(parent) {}

void PlannedContrasts::setPlan(StudyPlan* plan, const PowerCurve::ServiceAddress& service) {
    m_plan = plan;
    m_service = service;
    if (m_plan && !m_plan->contrasts.isEmpty()) ask();
    emit changed();
}

int PlannedContrasts::groups() const {
    return m_plan ? m_plan->groupCount : 0;
}

QVector<PlannedContrast> PlannedContrasts::preset(int index, int groups) {
    QVector<PlannedContrast> out;
    if (groups < StudyPlan::minGroups) return out;
    if (index == 0) {
        // Equally spaced and centred: whole numbers, steps of 1 for an odd number of groups, of 2 for an
        // even.
        PlannedContrast trend{linearTrend, {}};
        for (int i = 1; i <= groups; ++i)
            trend.coefficients << WrittenNumber::fromText(
                QString::number(groups % 2 == 1 ? i - (groups + 1) / 2 : 2 * i - (groups + 1)));
        out << trend;
    } else if (index == 1) {
        for (int g = 2; g <= groups; ++g) {
            PlannedContrast against{QStringLiteral("Group %1 vs 1").arg(g), {}};
            for (int i = 1; i <= groups; ++i)
                against.coefficients << WrittenNumber::fromText(i == 1   ? QStringLiteral("-1")
                                                                : i == g ? QStringLiteral("1")
                                                                         : QStringLiteral("0"));
            out << against;
        }
    }
    return out;
}

void PlannedContrasts::choosePreset(int index) {
    if (!m_plan) return;
    m_error.clear();
    m_ownShown = index == 2;
    if (!m_ownShown) {
        m_plan->contrasts = preset(index, m_plan->groupCount);
        ask();
    }
    emit changed();
}

void PlannedContrasts::addOwn(const QStringList& coefficients) {
    if (!m_plan) return;
    PlannedContrast own{QStringLiteral("Your own %1").arg(m_plan->contrasts.size() + 1), {}};
    double sum = 0, magnitude = 0;
    bool numbers = coefficients.size() == m_plan->groupCount;
    for (const QString& text : coefficients) {
        const WrittenNumber c = WrittenNumber::fromText(text.trimmed());
        numbers = numbers && c.value && std::isfinite(*c.value);
        own.coefficients << c;
        sum += c.value.value_or(0);
        magnitude += std::fabs(c.value.value_or(0));
    }
    if (!numbers || magnitude == 0 || std::fabs(sum) > 1e-9 * magnitude) {
        m_error = coefficientError;
    } else if (m_plan->contrasts.size() >= StudyPlan::maxContrasts) {
        m_error = tooManyError;
    } else {
        m_error.clear();
        m_plan->contrasts << own;
        ask();
    }
    emit changed();
}

void PlannedContrasts::clear() {
    if (!m_plan) return;
    m_plan->contrasts.clear();
    for (std::optional<ResultRecord>& record : m_plan->results)
        if (record) record->contrasts.reset();
    if (m_plan->lastDocument) m_plan->lastDocument->remove(QStringLiteral("contrastList"));
    m_error.clear();
    m_status.clear();
    emit changed();
}

void PlannedContrasts::ask() {
    if (!m_plan || !m_plan->lastDocument) return;
    for (std::optional<ResultRecord>& record : m_plan->results)
        if (record) record->contrasts.reset();
    // The document kept for the e-mail and Save Files carries the contrasts asked about, so that opening
    // it again brings them back.
    m_plan->lastDocument->insert(QStringLiteral("contrastList"), contrastList(*m_plan));
    const QVector<ResultRecord> asked = m_plan->resultRecords();
    QStringList names;
    for (const PlannedContrast& contrast : m_plan->contrasts)
        names << contrast.name;
    if (m_service.baseAddress.isEmpty() || asked.isEmpty() || names.isEmpty()) {
        m_status = notAvailableText;
        return;
    }
    m_status = waitingText;
    const QJsonObject document = *m_plan->lastDocument;
    FollowUpExchange::askContrasts(
        this, m_service, document, asked, names, m_plan->resultsSolvedFor == SolvingFor::SampleSize,
        [this, asked, document](const FollowUpExchange::Reply<QVector<ContrastPower>>& reply) {
            // A later question, a new calculation or a reset since: this reply is not for the plan.
            if (!m_plan || m_plan->lastDocument != document) return;
            if (reply.answers) {
                for (qsizetype i = 0; i < asked.size(); ++i) {
                    std::optional<ResultRecord>& kept = m_plan->results[size_t(asked[i].slot)];
                    if (kept && kept->total == asked[i].total) kept->contrasts = (*reply.answers)[i];
                }
                m_status.clear();
            } else {
                m_status = reply.refusal.isEmpty() ? notAvailableText : reply.refusal;
            }
            emit changed();
        });
}

bool PlannedContrasts::shown() const {
    return m_plan && !answered(*m_plan).isEmpty();
}

QString PlannedContrasts::caption() const {
    return m_plan ? captionOf(*m_plan) : QString();
}

QVariantList PlannedContrasts::grid() const {
    if (!shown()) return {};
    QVariantList out{QVariant(headerOf(*m_plan))};
    for (const QStringList& row : rowsOf(*m_plan))
        out << QVariant(row);
    return out;
}

QString PlannedContrasts::captionOf(const StudyPlan& plan) {
    if (answered(plan).isEmpty()) return QString();
    return plan.resultsSolvedFor == SolvingFor::SampleSize
               ? QStringLiteral(
                     "Planned contrasts: power at each total (the total each needs for the target)")
               : QStringLiteral("Planned contrasts: power at each total, two-sided t test at alpha %1")
                     .arg(plan.alpha.text);
}

QStringList PlannedContrasts::headerOf(const StudyPlan& plan) {
    const QVector<ResultRecord> records = answered(plan);
    if (records.isEmpty()) return {};
    QStringList header{QStringLiteral("Contrast")};
    for (const ResultRecord& record : records)
        header << totalText(record);
    return header;
}

QVector<QStringList> PlannedContrasts::rowsOf(const StudyPlan& plan) {
    const QVector<ResultRecord> records = answered(plan);
    QVector<QStringList> rows;
    if (records.isEmpty()) return rows;
    for (qsizetype c = 0; c < plan.contrasts.size(); ++c) {
        QStringList row{plan.contrasts[c].name};
        for (const ResultRecord& record : records) {
            const ContrastPower& power = (*record.contrasts)[c];
            QString cell = powerText(power.power);
            if (plan.resultsSolvedFor == SolvingFor::SampleSize)
                cell += power.targetTotal ? QStringLiteral(" (N = %1)").arg(*power.targetTotal)
                                          : QStringLiteral(" (none)");
            row << cell;
        }
        rows << row;
    }
    return rows;
}

QString PlannedContrasts::coefficientsLineOf(const StudyPlan& plan) {
    if (answered(plan).isEmpty()) return QString();
    QStringList each;
    for (const PlannedContrast& contrast : plan.contrasts)
        each << QStringLiteral("%1 (%2)").arg(contrast.name,
                                              coefficientTexts(contrast).join(QStringLiteral(", ")));
    return QStringLiteral("Coefficients: ") + each.join(QStringLiteral("; "));
}

QStringList PlannedContrasts::linesOf(const StudyPlan& plan) {
    const QVector<ResultRecord> records = answered(plan);
    QStringList lines;
    if (records.isEmpty()) return lines;
    for (qsizetype c = 0; c < plan.contrasts.size(); ++c) {
        QStringList at;
        QStringList needs;
        for (const ResultRecord& record : records) {
            const ContrastPower& power = (*record.contrasts)[c];
            at << QStringLiteral("%1 at %2").arg(powerText(power.power), totalText(record));
            if (plan.resultsSolvedFor == SolvingFor::SampleSize && record.target)
                needs << (power.targetTotal
                              ? QStringLiteral("N = %1 reaches %2")
                                    .arg(*power.targetTotal)
                                    .arg(targetText(record.target->text))
                              : QStringLiteral("no total reaches %1").arg(targetText(record.target->text)));
        }
        QString line =
            QStringLiteral("%1 (%2): power %3")
                .arg(plan.contrasts[c].name, coefficientTexts(plan.contrasts[c]).join(QStringLiteral(", ")),
                     at.join(QStringLiteral(", ")));
        if (!needs.isEmpty()) line += QStringLiteral("; ") + needs.join(QStringLiteral(", "));
        lines << line;
    }
    return lines;
}
