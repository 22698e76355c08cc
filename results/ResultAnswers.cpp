// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultAnswers.h"

#include "Justification.h"
#include "ResultCellText.h"
#include "ResultsExport.h"

#include "service/FollowUpExchange.h"

#include <algorithm>

namespace {

// A pairwise power in the pairs table, with two decimals; one that is 1 at two decimals is "above 0.99".
QString pairPowerText(double power) {
    if (power >= 0.995) return QStringLiteral("above 0.99");
    return QString::number(power, 'f', 2);
}

QString scaleText(double c) {
    return c >= 0.1 || c == 0 ? QString::number(c, 'f', 2) : QString::number(c, 'g', 2);
}

// Whether two lists of records are the same rows of the same table.
bool sameRows(const QVector<ResultRecord>& a, const QVector<ResultRecord>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].slot != b[i].slot || a[i].total != b[i].total) return false;
    return true;
}

} // namespace

ResultAnswers::ResultAnswers(QObject* parent) : QObject(parent) {}

void ResultAnswers::setPlan(StudyPlan* plan) {
    m_plan = plan;
    read(plan);
    emit changed();
}

ResultAnswers::Part ResultAnswers::partOf(const StudyPlan& plan) {
    ResultAnswers answers;
    answers.read(&plan);
    const auto all = [&answers](auto has) {
        return std::all_of(answers.m_records.begin(), answers.m_records.end(), has);
    };
    if (all([](const ResultRecord& r) { return !!r.sensitivity; })) answers.m_sensitivity = Status::Answered;
    if (all([](const ResultRecord& r) { return !!r.pairwise; })) answers.m_pairwise = Status::Answered;
    // What the plan does not hold (a service that could not answer) is not the report's to say.
    if (answers.m_sensitivity == Status::Waiting) answers.m_sensitivity = Status::Answered;
    if (answers.m_pairwise == Status::Waiting) answers.m_pairwise = Status::Answered;
    return answers.part();
}

ResultAnswers::Part ResultAnswers::part() const {
    Part out;
    out.rows = rowAnswers();
    out.rowLines = rowLines();
    out.pairsLines = pairsLines();
    for (const Line& line : shownLines())
        if (line.name.endsWith(QLatin1String("UnavailableLine"))) out.unavailableLines << line.text;
    out.comparisonAlpha = comparisonAlpha();
    out.pairsCaption = pairsCaption();
    out.pairsHeader = pairsHeader();
    for (const QVariant& row : pairsRows())
        out.pairsRows << row.toStringList();
    return out;
}

QString ResultAnswers::followUpTests() const {
    return QStringLiteral("Follow-up ") + statisticalTest(m_test).followUpTests;
}

QString ResultAnswers::comparisonAlpha() const {
    const int pairCount = int(m_relativeSizes.size() * (m_relativeSizes.size() - 1) / 2);
    return pairCount > 1 ? QStringLiteral("%1/%2").arg(m_alpha).arg(pairCount) : m_alpha;
}

void ResultAnswers::read(const StudyPlan* plan) {
    m_source = plan;
    m_records.clear();
    m_rows.clear();
    m_relativeSizes.clear();
    m_means.clear();
    m_document = QJsonObject();
    if (plan) {
        m_records = plan->resultRecords();
        m_rows = ResultsExport::resultRows(*plan);
        m_document = plan->lastDocument.value_or(QJsonObject());
        m_solvingForSampleSize = plan->resultsSolvedFor == SolvingFor::SampleSize;
        m_test = m_records.isEmpty() ? plan->test : m_records.first().test;
        m_alpha = plan->alpha.text;
        for (int i = 0; i < plan->groupCount && i < StudyPlan::maxGroups; ++i) {
            m_relativeSizes << plan->relativeSizes[size_t(i)];
            m_means << plan->means[size_t(i)].value;
        }
    }
    m_sensitivity = m_pairwise = Status::Waiting;
    m_sensitivityReason.clear();
    m_pairwiseReason.clear();
}

void ResultAnswers::request(const PowerCurve::ServiceAddress& service) {
    if (service.baseAddress.isEmpty() || m_document.isEmpty() || m_records.isEmpty() ||
        m_relativeSizes.size() < StudyPlan::minGroups) {
        m_sensitivity = m_pairwise = Status::NotAvailable;
        emit changed();
        return;
    }
    // Bound to this object: when the screen closes first, no reply is read. A reply is for the rows asked
    // about; the plan's rows may have been read again since.
    const QVector<ResultRecord> asked = m_records;
    FollowUpExchange::askSensitivity(this, service, m_document, asked,
                                     [this, asked](const FollowUpExchange::Reply<SensitivityAnswer>& reply) {
                                         if (!sameRows(asked, m_records)) return;
                                         if (reply.answers)
                                             for (qsizetype i = 0; i < m_records.size(); ++i)
                                                 m_records[i].sensitivity = (*reply.answers)[i];
                                         replied(m_sensitivity, m_sensitivityReason,
                                                 reply.answers.has_value(), reply.refusal);
                                     });
    FollowUpExchange::askPairwise(
        this, service, m_document, asked, int(m_relativeSizes.size()), m_solvingForSampleSize,
        [this, asked](const FollowUpExchange::Reply<PairwiseAnswer>& reply) {
            if (!sameRows(asked, m_records)) return;
            if (reply.answers)
                for (qsizetype i = 0; i < m_records.size(); ++i)
                    m_records[i].pairwise = (*reply.answers)[i];
            replied(m_pairwise, m_pairwiseReason, reply.answers.has_value(), reply.refusal);
        });
}

void ResultAnswers::replied(Status& status, QString& reason, bool answered, const QString& refusal) {
    status = answered ? Status::Answered : refusal.isEmpty() ? Status::NotAvailable : Status::Refused;
    reason = answered ? QString() : refusal;
    if (answered) keepInPlan();
    emit changed();
}

void ResultAnswers::keepInPlan() {
    if (!m_plan) return;
    for (const ResultRecord& record : std::as_const(m_records)) {
        std::optional<ResultRecord>& kept = m_plan->results[size_t(record.slot)];
        // A reset or a new calculation since the question was asked leaves the plan's records alone.
        if (!kept || kept->total != record.total || kept->actualPower != record.actualPower ||
            kept->target != record.target)
            continue;
        kept->sensitivity = record.sensitivity;
        kept->pairwise = record.pairwise;
    }
}

QString ResultAnswers::dropoutText() const {
    if (!m_dropoutError.isEmpty()) return m_refusedDropoutText;
    return m_source && m_source->dropoutPercent ? QString::number(*m_source->dropoutPercent) : QString();
}

void ResultAnswers::setDropoutText(const QString& text) {
    const QString trimmed = text.trimmed();
    std::optional<int> percent;
    QString error;
    if (!trimmed.isEmpty()) {
        bool ok = false;
        const int value = trimmed.toInt(&ok);
        const bool digitsOnly =
            std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); });
        if (ok && digitsOnly && value >= 0 && value <= StudyPlan::maxDropoutPercent)
            percent = value;
        else
            error = dropoutRangeError;
    }
    m_dropoutError = error;
    m_refusedDropoutText = error.isEmpty() ? QString() : text;
    if (m_plan) m_plan->dropoutPercent = percent;
    emit changed();
}

void ResultAnswers::planWasReset() {
    m_dropoutError.clear();
    m_refusedDropoutText.clear();
    emit changed();
}

void ResultAnswers::setStudyTitle(const QString& text) {
    if (!m_plan || m_plan->studyTitle == text) return;
    m_plan->studyTitle = text;
    emit changed();
}

void ResultAnswers::setEffectSizeSource(const QString& text) {
    if (!m_plan || m_plan->effectSizeSource == text) return;
    m_plan->effectSizeSource = text;
    emit changed();
}

QVector<ResultAnswers::RowAnswer> ResultAnswers::rowAnswers() const {
    QVector<RowAnswer> out;
    // -1: no dropout set.
    const int dropout = m_source && m_source->dropoutPercent ? *m_source->dropoutPercent : -1;
    for (const ResultRow& row : m_rows) {
        RowAnswer answer;
        answer.row = row;
        answer.dropoutPercent = dropout;
        if (dropout >= 0) answer.recruit = Justification::recruited(row.groupSizes, dropout);
        const auto record = std::find_if(m_records.begin(), m_records.end(), [&row](const ResultRecord& r) {
            return r.slot + 1 == row.tableRow;
        });
        if (record != m_records.end()) {
            if (m_sensitivity == Status::Answered && record->sensitivity) {
                answer.sensitivity = record->sensitivity;
                answer.sensitivityTarget = record->target ? targetText(record->target->text)
                                                          : targetText(record->sensitivity->targetPower);
            }
            if (m_pairwise == Status::Answered && record->pairwise) {
                const PairwiseAnswer& p = *record->pairwise;
                answer.pairwiseAnswered = true;
                // Pairs whose means are equal have the power of their alpha alone: not the weakest test
                // of a difference.
                for (const PairPower& pair : p.pairs) {
                    const auto& a = m_means.value(pair.first - 1);
                    const auto& b = m_means.value(pair.second - 1);
                    if (a && b && *a == *b) continue;
                    if (!answer.weakestPair || pair.power < answer.weakestPair->power)
                        answer.weakestPair = pair;
                }
                if (m_solvingForSampleSize && p.targetPower) {
                    answer.allPairsAsked = true;
                    answer.allPairsTarget =
                        record->target ? targetText(record->target->text) : targetText(*p.targetPower);
                    answer.allPairsTotal = p.allPairsTotal;
                }
            }
        }
        out << answer;
    }
    return out;
}

QVector<ResultAnswers::Line> ResultAnswers::shownLines() const {
    QVector<Line> out;
    const QString alpha = comparisonAlpha();
    const QString tests = followUpTests();
    const QVector<RowAnswer> answers = rowAnswers();
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const RowAnswer& a = answers[i];
        const QString n = QString::number(i + 1);
        QString line = resultRowLine(a.row);
        if (a.dropoutPercent >= 0)
            line += QStringLiteral("; with %1% dropout, recruit %2 (%3 in all)")
                        .arg(a.dropoutPercent)
                        .arg(sizeListText(a.recruit))
                        .arg(sizeTotal(a.recruit));
        out << Line{QStringLiteral("resultLine") + n, line, false};
        if (a.sensitivity)
            out << Line{QStringLiteral("sensitivityLine") + n,
                        QStringLiteral("The smallest effect this design detects with power %1: f = %2, mean "
                                       "differences %3 times yours.")
                            .arg(a.sensitivityTarget, QString::number(a.sensitivity->effectSizeF, 'f', 3),
                                 scaleText(a.sensitivity->meanDifferenceScale)),
                        true};
        if (a.pairwiseAnswered)
            out << Line{QStringLiteral("pairwiseLine") + n,
                        a.weakestPair
                            ? QStringLiteral("%1: the weakest pairwise comparison, group %2 vs %3, has power "
                                             "%4 at alpha %5.")
                                  .arg(tests)
                                  .arg(a.weakestPair->first)
                                  .arg(a.weakestPair->second)
                                  .arg(powerText(a.weakestPair->power), alpha)
                            : QStringLiteral("%1: all group means are equal, so no pairwise comparison has "
                                             "more power than its alpha of %2.")
                                  .arg(tests, alpha),
                        true};
        if (a.allPairsAsked) {
            QString all;
            const qint64 relativeTotal = sizeTotal(m_relativeSizes);
            if (a.allPairsTotal && relativeTotal > 0) {
                QVector<qint64> sizes;
                for (qint64 r : m_relativeSizes)
                    sizes << *a.allPairsTotal / relativeTotal * r;
                all = QStringLiteral("Every pair whose means differ reaches power %1 at a total of N = %2 "
                                     "(%3 per group).")
                          .arg(a.allPairsTarget)
                          .arg(*a.allPairsTotal)
                          .arg(sizeListText(sizes));
            } else {
                all = QStringLiteral("No total up to N = %1 gives every pair whose means differ power %2.")
                          .arg(FollowUpExchange::largestSearchedTotal)
                          .arg(a.allPairsTarget);
            }
            out << Line{QStringLiteral("allPairsLine") + n, all, true};
        }
    }
    const auto unavailable = [&out](const QString& name, const QString& what, Status status,
                                    const QString& reason) {
        if (status == Status::NotAvailable)
            out << Line{name, QStringLiteral("%1: %2").arg(what, notAvailableText), false};
        else if (status == Status::Refused)
            out << Line{name, QStringLiteral("%1: %2").arg(what, reason), false};
    };
    if (!m_rows.isEmpty()) {
        unavailable(QStringLiteral("sensitivityUnavailableLine"),
                    QStringLiteral("The smallest detectable effect"), m_sensitivity, m_sensitivityReason);
        unavailable(QStringLiteral("pairwiseUnavailableLine"), QStringLiteral("Pairwise comparisons"),
                    m_pairwise, m_pairwiseReason);
    }
    return out;
}

QVariantList ResultAnswers::lineItems() const {
    QVariantList out;
    for (const Line& line : shownLines())
        out << QVariantMap{{QStringLiteral("name"), line.name},
                           {QStringLiteral("text"), line.text},
                           {QStringLiteral("detail"), line.detail}};
    return out;
}

QStringList ResultAnswers::lines() const {
    return rowLines() + pairsLines();
}

QStringList ResultAnswers::rowLines() const {
    QStringList out;
    for (const Line& line : shownLines())
        out << line.text;
    return out;
}

QStringList ResultAnswers::pairsLines() const {
    QStringList out;
    if (pairsShown()) {
        out << pairsCaption();
        const QStringList header = pairsHeader();
        for (const QVariant& row : pairsRows()) {
            const QStringList cells = row.toStringList();
            QStringList powers;
            for (qsizetype c = 1; c < cells.size(); ++c)
                powers << QStringLiteral("%1 at %2").arg(cells[c], header.value(c));
            out << QStringLiteral("Groups %1: power %2")
                       .arg(cells.value(0), powers.join(QStringLiteral(", ")));
        }
    }
    return out;
}

bool ResultAnswers::pairsShown() const {
    if (m_pairwise != Status::Answered || m_rows.isEmpty()) return false;
    for (const ResultRecord& r : m_records)
        if (!r.pairwise) return false;
    return true;
}

QString ResultAnswers::pairsCaption() const {
    if (!pairsShown()) return QString();
    return QStringLiteral("Power of each pairwise comparison (%1 at alpha %2)")
        .arg(statisticalTest(m_test).followUpTests, comparisonAlpha());
}

QStringList ResultAnswers::pairsHeader() const {
    if (!pairsShown()) return {};
    QStringList out{QStringLiteral("Groups")};
    for (const ResultRow& row : m_rows)
        out << QStringLiteral("N = %1").arg(row.total);
    return out;
}

QVariantList ResultAnswers::pairsRows() const {
    QVariantList out;
    if (!pairsShown()) return out;
    // The pairs of the first row name the table's rows; each column is a row of the results table.
    QVector<const ResultRecord*> columns;
    for (const ResultRow& row : m_rows)
        for (const ResultRecord& r : m_records)
            if (r.slot + 1 == row.tableRow) columns << &r;
    const QVector<PairPower>& pairs = m_records.first().pairwise->pairs;
    for (qsizetype p = 0; p < pairs.size(); ++p) {
        QStringList cells{QStringLiteral("%1 vs %2").arg(pairs[p].first).arg(pairs[p].second)};
        for (const ResultRecord* r : columns)
            cells << pairPowerText(r->pairwise->pairs.value(p).power);
        out << QVariant(cells);
    }
    return out;
}

QVariantList ResultAnswers::pairsGrid() const {
    if (!pairsShown()) return {};
    return QVariantList{QVariant(pairsHeader())} + pairsRows();
}
