// SPDX-License-Identifier: GPL-3.0-or-later
#include "Justification.h"

#include "ResultCellText.h"

#include "state/StudyPlan.h"

#include <algorithm>

namespace Justification {

namespace {

// "a", "a and b", "a, b and c".
QString spokenList(const QStringList& items) {
    if (items.size() <= 1) return items.value(0);
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

QStringList numbers(const QVector<qint64>& values) {
    QStringList out;
    for (qint64 v : values)
        out << QString::number(v);
    return out;
}

// The power service reads a decimal comma as a decimal point; the paragraph, written in English beside
// alpha and the powers, shows the number it computed with.
QStringList asComputed(const QStringList& typed) {
    QStringList out;
    for (const QString& text : typed)
        out << QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
    return out;
}

bool allEqual(const QVector<qint64>& values) {
    return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}

// "10, 10 and 20 per group", or "15 per group" when the groups are of one size.
QString perGroup(const QVector<qint64>& sizes) {
    if (!sizes.isEmpty() && allEqual(sizes)) return QStringLiteral("%1 per group").arg(sizes.first());
    return spokenList(numbers(sizes)) + QStringLiteral(" per group");
}

// " (10, 10 and 20 per group)", or nothing when the sizes are not known.
QString perGroupInBrackets(const QVector<qint64>& sizes) {
    return sizes.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(perGroup(sizes));
}

// The power as the lines say it.
QString tablePower(const QString& power) {
    const std::optional<double> value = WrittenNumber::fromText(power).value;
    return value ? powerText(*value) : power;
}

QString designSentence(const Input& in) {
    const int groups = int(in.means.size());
    // An analysis adjusted for covariates is named at the start, so that no reader takes its power for the
    // unadjusted test's.
    const QString test =
        in.covariates.isEmpty()
            ? statisticalTest(in.test).nameInSentence
            : QStringLiteral("an analysis of covariance (ANCOVA) with %1").arg(in.covariates);
    QStringList ratio;
    for (qint64 r : in.relativeSizes)
        ratio << QString::number(r);
    const QString sizes =
        allEqual(in.relativeSizes)
            ? QStringLiteral("%1 groups of equal size").arg(groups)
            : QStringLiteral("%1 groups with relative sizes %2").arg(groups).arg(ratio.join(':'));
    return QStringLiteral(
               "A power analysis was conducted for %1 comparing the means of %2, at a significance "
               "level of %3.")
        .arg(test, sizes, in.alpha);
}

QString assumptionSentence(const Input& in) {
    const QStringList variances = asComputed(in.variances);
    const QString variance = variances.size() == 1
                                 ? QStringLiteral("a common variance of %1").arg(variances.first())
                                 : QStringLiteral("group variances of %1").arg(spokenList(variances));
    QString sentence = QStringLiteral("The group means were assumed to be %1, with %2")
                           .arg(spokenList(asComputed(in.means)), variance);
    if (in.cohensF && statisticalTest(in.test).hasCohensF)
        sentence += QStringLiteral(", which gives an effect size of Cohen's f = %1")
                        .arg(QString::number(*in.cohensF, 'g', 3));
    return sentence + QLatin1Char('.');
}

// "a power of 0.932", "a power above 0.999".
QString aPowerOf(const QString& power) {
    if (power == powerAboveText || power == powerBelowText) return QStringLiteral("a power ") + power;
    return QStringLiteral("a power of ") + power;
}

QString sourceSentence(const Input& in) {
    // As typed, without a full stop of its own: the sentence ends with one.
    QString typed = in.effectSizeSource.simplified();
    while (typed.endsWith(QLatin1Char('.')))
        typed.chop(1);
    const QString source = typed.isEmpty() ? effectSizeSourcePlaceholder : typed;
    return QStringLiteral("The expected means and variance%1 are based on %2.")
        .arg(in.variances.size() > 1 ? QStringLiteral("s") : QString(), source);
}

// The smallest effect each planned total detects, as the power service computed it.
QString sensitivitySentence(const Input& in) {
    QStringList parts;
    for (const Row& row : in.rows) {
        if (!row.smallestF || !row.smallestScale) continue;
        const QString f = QString::number(*row.smallestF, 'f', 3);
        const QString scale = QString::number(*row.smallestScale, 'f', 2);
        const bool classic = statisticalTest(in.test).hasCohensF;
        // The first part in full, the others as short as their numbers allow.
        if (parts.isEmpty())
            parts << QStringLiteral(
                         "With a total of %1, the smallest effect detected with a power of %2 is %3")
                         .arg(row.total)
                         .arg(row.sensitivityTarget,
                              classic
                                  ? QStringLiteral("Cohen's f = %1 (mean differences %2 times those assumed)")
                                        .arg(f, scale)
                                  : QStringLiteral("mean differences %1 times those assumed").arg(scale));
        else
            parts << QStringLiteral("with %1%2, %3")
                         .arg(row.total)
                         .arg(in.solvingForSampleSize
                                  ? QStringLiteral(" (power %1)").arg(row.sensitivityTarget)
                                  : QString(),
                              classic ? QStringLiteral("f = %1 (%2 times)").arg(f, scale)
                                      : QStringLiteral("%1 times").arg(scale));
    }
    if (parts.isEmpty()) return QString();
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

// The weakest pairwise follow-up test at each planned total, when there are more than two groups (with
// two, the one pairwise test is the F test).
QString pairwiseSentence(const Input& in) {
    if (in.means.size() < 3) return QString();
    QStringList parts;
    for (const Row& row : in.rows) {
        if (!row.weakestPower) continue;
        const QString power = aPowerOf(powerText(*row.weakestPower));
        parts << (parts.isEmpty()
                      ? QStringLiteral(
                            "For the pairwise follow-up %1 at the Bonferroni level %2, the weakest "
                            "comparison (groups %3 and %4) has %5 with a total of %6")
                            .arg(statisticalTest(in.test).followUpTests, in.comparisonAlpha)
                            .arg(row.weakestFirst)
                            .arg(row.weakestSecond)
                            .arg(power)
                            .arg(row.total)
                      : QStringLiteral("with %1, groups %2 and %3, %4")
                            .arg(row.total)
                            .arg(row.weakestFirst)
                            .arg(row.weakestSecond)
                            .arg(powerText(*row.weakestPower)));
    }
    if (parts.isEmpty()) return QString();
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QString assumptionsSentence(const Input& in) {
    if (statisticalTest(in.test).variancePerGroup)
        return QStringLiteral("The analysis assumes independent, normally distributed responses; %1 is used "
                              "because the group variances are not assumed to be equal.")
            .arg(statisticalTest(in.test).name);
    return QStringLiteral("The analysis assumes independent, normally distributed responses with equal "
                          "variances in all groups.");
}

QString powerRowsSentence(const QVector<Row>& rows) {
    QStringList parts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        parts << (i == 0 ? QStringLiteral("With a total of %1 participants%2, the test has %3")
                         : QStringLiteral("with %1 participants%2, %3"))
                     .arg(row.total)
                     .arg(perGroupInBrackets(row.groupSizes), aPowerOf(tablePower(row.power)));
    }
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QString sampleSizeRowsSentence(const QVector<Row>& rows) {
    QStringList parts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        parts << (i == 0 ? QStringLiteral("A total of %1 participants%2 is needed for a power of at least %3 "
                                          "(actual power %4)")
                         : QStringLiteral("%1 participants%2 for a power of at least %3 (actual power %4)"))
                     .arg(row.total)
                     .arg(perGroupInBrackets(row.groupSizes), row.target, tablePower(row.power));
    }
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

qint64 sum(const QVector<qint64>& values) {
    qint64 total = 0;
    for (qint64 v : values)
        total += v;
    return total;
}

QString dropoutSentence(const Input& in) {
    if (!in.dropoutPercent || *in.dropoutPercent <= 0) return QString();
    QStringList parts;
    for (const Row& row : in.rows) {
        if (row.recruitPerGroup.isEmpty()) continue;
        QString part = QStringLiteral("%1 (%2 in total)")
                           .arg(perGroup(row.recruitPerGroup))
                           .arg(sum(row.recruitPerGroup));
        if (in.rows.size() > 1) part += QStringLiteral(" for the planned total of %1").arg(row.total);
        parts << part;
    }
    if (parts.isEmpty()) return QString();
    return QStringLiteral("An expected dropout of %1% is allowed for by recruiting %2.")
        .arg(*in.dropoutPercent)
        .arg(parts.join(QStringLiteral("; ")));
}

QString methodSentence(const Input& in) {
    if (!in.covariates.isEmpty())
        return QStringLiteral(
                   "R² is the share of the within-group variance the covariates explain; power was "
                   "computed for the ANCOVA's F test with the covariates random and normal, as measured "
                   "before randomisation (Shieh, 2020), with %1 %2.")
            .arg(in.applicationName, in.applicationVersion);
    return QStringLiteral("Power was computed %1 with %2 %3.")
        .arg(statisticalTest(in.test).method, in.applicationName, in.applicationVersion);
}

} // namespace

QString paragraph(const Input& input) {
    QStringList sentences{designSentence(input), assumptionSentence(input), sourceSentence(input)};
    if (!input.rows.isEmpty())
        sentences << (input.solvingForSampleSize ? sampleSizeRowsSentence(input.rows)
                                                 : powerRowsSentence(input.rows));
    sentences << sensitivitySentence(input) << pairwiseSentence(input) << dropoutSentence(input)
              << assumptionsSentence(input) << methodSentence(input);
    sentences.removeAll(QString());
    return sentences.join(QLatin1Char(' '));
}

qint64 recruited(qint64 n, int dropoutPercent) {
    const qint64 kept = 100 - std::clamp(dropoutPercent, 0, 99);
    return (n * 100 + kept - 1) / kept;
}

QVector<qint64> recruited(const QVector<qint64>& groupSizes, int dropoutPercent) {
    QVector<qint64> out;
    for (qint64 n : groupSizes)
        out << recruited(n, dropoutPercent);
    return out;
}

} // namespace Justification
