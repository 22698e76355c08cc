// SPDX-License-Identifier: GPL-3.0-or-later
#include "StudyDesignImport.h"

#include "state/StudyPlan.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace StudyDesignImport {

namespace {

const QString notADocument = QStringLiteral("The file is not a SORVEX Lite study design document.");

// The members every study design document has, with what each holds in the user's words.
struct Member {
    QString key;
    QString meaning;
};
const Member members[] = {
    {QStringLiteral("solutionTypeEnum"), QStringLiteral("what the design solves for")},
    {QStringLiteral("participantLabel"), QStringLiteral("the participant label")},
    {QStringLiteral("viewTypeEnum"), QStringLiteral("the view type")},
    {QStringLiteral("alphaList"), QStringLiteral("the type I error rate")},
    {QStringLiteral("betaScaleList"), QStringLiteral("the scale of the means")},
    {QStringLiteral("sigmaScaleList"), QStringLiteral("the scale of the variance")},
    {QStringLiteral("statisticalTestList"), QStringLiteral("the test")},
    {QStringLiteral("responseList"), QStringLiteral("the response")},
    {QStringLiteral("relativeGroupSizeList"), QStringLiteral("the relative group sizes")},
    {QStringLiteral("sampleSizeList"), QStringLiteral("the group sizes")},
    {QStringLiteral("nominalPowerList"), QStringLiteral("the target powers")},
    {QStringLiteral("betweenParticipantFactorList"), QStringLiteral("the groups")},
    {QStringLiteral("covariance"), QStringLiteral("the variance")},
    {QStringLiteral("matrixSet"), QStringLiteral("the means")},
    {QStringLiteral("hypothesis"), QStringLiteral("the hypothesis")},
};
// A JSON object with none of these is a document of another kind, not an incomplete one.
const QString kindMarkers[] = {QStringLiteral("solutionTypeEnum"), QStringLiteral("matrixSet"),
                               QStringLiteral("covariance"), QStringLiteral("betweenParticipantFactorList")};

// The tests SORVEX Lite computes, as a refusal lists them: "the one-way ANOVA F test (UNIREP) or Welch's
// F test (WELCH)".
QString testsOffered() {
    QStringList named;
    for (const StatisticalTest& test : statisticalTests())
        named << QStringLiteral("%1 (%2)").arg(test.nameInSentence, test.documentName);
    const QString last = named.takeLast();
    return named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The test's name at the start of a sentence.
QString sentenceStart(const StatisticalTest& test) {
    QString name = test.nameInSentence;
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    return name;
}

QString incomplete(const QString& what) {
    return QStringLiteral("The study design document is incomplete: %1.").arg(what);
}

// A scalar of the document as text: the text itself, or a number's shortest decimal text.
std::optional<QString> textOf(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) return shortestDecimalText(value.toDouble());
    return std::nullopt;
}

// A number as the power service reads it: a decimal point or comma, blanks around it allowed.
std::optional<double> numberOf(const QString& text) {
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The texts under key in each object of a list ("value" of [{"idx": "0", "value": "4"}, ...]); none when
// an element is not such an object.
std::optional<QStringList> entryTexts(const QJsonValue& list, const QString& key) {
    if (!list.isArray()) return std::nullopt;
    QStringList out;
    for (const QJsonValue& element : list.toArray()) {
        const auto text = textOf(element.toObject().value(key));
        if (!text) return std::nullopt;
        out << *text;
    }
    return out;
}

// The first object of a list member ("covariance": [{...}]).
QJsonObject firstObject(const QJsonObject& document, const QString& key) {
    return document.value(key).toArray().at(0).toObject();
}

bool isWhole(const QString& text, int maxDigits) {
    if (text.isEmpty() || text.size() > maxDigits) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

Outcome refused(const QString& reason) {
    return Outcome{std::nullopt, reason};
}

Outcome tooLarge() {
    return refused(QStringLiteral("The file is too large for a study design document (more than %1 KB).")
                       .arg(maxDocumentBytes / 1024));
}

} // namespace

Outcome read(const QByteArray& bytes) {
    if (bytes.size() > maxDocumentBytes) return tooLarge();
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    if (text.trimmed().isEmpty()) return refused(QStringLiteral("The file is empty."));
    QJsonParseError parseError{};
    const QJsonDocument json = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refused(
            QStringLiteral("The file is not a study design document: its text is not valid JSON (%1 "
                           "at character %2).")
                .arg(parseError.errorString())
                .arg(parseError.offset));
    if (!json.isObject()) return refused(notADocument);
    const QJsonObject document = json.object();
    if (std::none_of(std::begin(kindMarkers), std::end(kindMarkers),
                     [&](const QString& key) { return document.contains(key); }))
        return refused(notADocument);
    for (const Member& member : members)
        if (!document.contains(member.key))
            return refused(
                incomplete(QStringLiteral("\"%1\" (%2) is missing").arg(member.key, member.meaning)));

    Design design;

    const QString solution = document.value(QStringLiteral("solutionTypeEnum")).toString();
    if (solution != QLatin1String("POWER") && solution != QLatin1String("SAMPLE_SIZE"))
        return refused(
            QStringLiteral("The study design document solves for \"%1\": SORVEX Lite solves for power "
                           "(POWER) or sample size (SAMPLE_SIZE).")
                .arg(solution));
    design.solvingForSampleSize = solution == QLatin1String("SAMPLE_SIZE");

    const auto alphas = entryTexts(document.value(QStringLiteral("alphaList")), QStringLiteral("alphaValue"));
    if (!alphas || alphas->size() != 1)
        return refused(incomplete(QStringLiteral("it must give one type I error rate")));
    const auto alpha = numberOf(alphas->first());
    if (!alpha || *alpha <= 0 || *alpha >= 1)
        return refused(QStringLiteral("The type I error rate \"%1\" is not a number between 0 and 1.")
                           .arg(alphas->first()));
    design.alpha = alphas->first();

    const auto tests =
        entryTexts(document.value(QStringLiteral("statisticalTestList")), QStringLiteral("type"));
    if (!tests || tests->size() != 1) return refused(incomplete(QStringLiteral("it must name one test")));
    const StatisticalTest* test = statisticalTestNamed(tests->first());
    if (!test)
        return refused(QStringLiteral("The test \"%1\" is not one SORVEX Lite computes: %2.")
                           .arg(tests->first(), testsOffered()));
    design.test = test->kind;

    const auto relativeSizes =
        entryTexts(document.value(QStringLiteral("relativeGroupSizeList")), QStringLiteral("value"));
    if (!relativeSizes) return refused(incomplete(QStringLiteral("the relative group sizes cannot be read")));
    design.groups = int(relativeSizes->size());
    if (design.groups < 2 || design.groups > StudyPlan::maxGroups)
        return refused(QStringLiteral("The design has %1 %2: SORVEX Lite plans studies of 2 to %3 groups.")
                           .arg(design.groups)
                           .arg(design.groups == 1 ? QStringLiteral("group") : QStringLiteral("groups"))
                           .arg(StudyPlan::maxGroups));
    for (const QString& size : *relativeSizes) {
        const int r = isWhole(size, 2) ? size.toInt() : 0;
        if (r < smallestRelativeSize || r > largestRelativeSize)
            return refused(
                QStringLiteral("The relative group size \"%1\" is not a whole number from %2 to %3.")
                    .arg(size)
                    .arg(smallestRelativeSize)
                    .arg(largestRelativeSize));
    }
    design.relativeSizes = *relativeSizes;

    // The groups are named twice, in the factor list and in the hypothesis; both must agree with the sizes.
    const auto categories = entryTexts(firstObject(document, QStringLiteral("betweenParticipantFactorList"))
                                           .value(QStringLiteral("categoryList")),
                                       QStringLiteral("category"));
    if (!categories || categories->size() != design.groups)
        return refused(
            QStringLiteral("The study design document names %1 relative group sizes but %2 groups.")
                .arg(design.groups)
                .arg(categories ? categories->size() : 0));

    const QJsonObject beta = firstObject(document, QStringLiteral("matrixSet"));
    const QJsonValue betaRows = beta.value(QStringLiteral("data")).toObject().value(QStringLiteral("data"));
    if (!betaRows.isArray()) return refused(incomplete(QStringLiteral("the means cannot be read")));
    for (const QJsonValue& row : betaRows.toArray()) {
        const auto mean = row.toArray().size() == 1 ? textOf(row.toArray().at(0)) : std::nullopt;
        if (!mean) return refused(incomplete(QStringLiteral("the means cannot be read")));
        if (!numberOf(*mean)) return refused(QStringLiteral("The mean \"%1\" is not a number.").arg(*mean));
        design.means << *mean;
    }
    if (design.means.size() != design.groups)
        return refused(QStringLiteral("The study design document names %1 relative group sizes but %2 means.")
                           .arg(design.groups)
                           .arg(design.means.size()));

    const auto variances = entryTexts(
        firstObject(document, QStringLiteral("covariance")).value(QStringLiteral("standardDeviationList")),
        QStringLiteral("value"));
    if (!variances || variances->isEmpty())
        return refused(incomplete(QStringLiteral("the variance cannot be read")));
    // A test with a variance for each group reads one variance as every group's.
    if (!test->variancePerGroup && variances->size() != 1)
        return refused(QStringLiteral("%1 takes one variance common to all groups; the document gives %2.")
                           .arg(sentenceStart(*test))
                           .arg(variances->size()));
    if (test->variancePerGroup && variances->size() != 1 && variances->size() != design.groups)
        return refused(QStringLiteral("%1 takes one variance for each of the %2 groups, or one for all; "
                                      "the document gives %3.")
                           .arg(sentenceStart(*test))
                           .arg(design.groups)
                           .arg(variances->size()));
    for (const QString& variance : *variances) {
        const auto value = numberOf(variance);
        if (!value || *value <= 0)
            return refused(QStringLiteral("The variance \"%1\" is not a number above 0.").arg(variance));
    }
    design.variances = *variances;

    if (!design.solvingForSampleSize) {
        const auto sizes =
            entryTexts(document.value(QStringLiteral("sampleSizeList")), QStringLiteral("value"));
        if (!sizes || sizes->isEmpty()) return refused(incomplete(QStringLiteral("it gives no group size")));
        if (sizes->size() > 4)
            return refused(
                QStringLiteral("The study design document gives %1 group sizes: SORVEX Lite takes up to 4.")
                    .arg(sizes->size()));
        for (const QString& size : *sizes)
            if (!isWhole(size, maxSizeDigits) || size.toLongLong() < 1)
                return refused(
                    QStringLiteral("The group size \"%1\" is not a whole number above 0.").arg(size));
        design.groupSizes = *sizes;
    } else {
        const auto powers =
            entryTexts(document.value(QStringLiteral("nominalPowerList")), QStringLiteral("value"));
        if (!powers || powers->isEmpty())
            return refused(incomplete(QStringLiteral("it gives no target power")));
        for (const QString& power : *powers) {
            const auto value = numberOf(power);
            int slot = -1;
            for (int k = 0; k < int(StudyPlan::targetTexts.size()); ++k)
                if (value && *value == StudyPlan::targetTexts[size_t(k)].toDouble()) slot = k;
            if (slot < 0)
                return refused(
                    QStringLiteral("The target power \"%1\" is not one of 0.80, 0.90, 0.95 and 0.975.")
                        .arg(power));
            if (design.nominalPowerSlots.contains(slot))
                return refused(QStringLiteral("The target power \"%1\" is given twice.").arg(power));
            design.nominalPowerSlots << slot;
        }
        std::sort(design.nominalPowerSlots.begin(), design.nominalPowerSlots.end());
    }

    // The members a design has only when it uses them.
    const QJsonValue covariate = document.value(QStringLiteral("covariate"));
    if (covariate.isObject()) {
        const auto count = textOf(covariate.toObject().value(QStringLiteral("count")));
        const auto share = textOf(covariate.toObject().value(QStringLiteral("rSquared")));
        const auto shareValue = share ? numberOf(*share) : std::nullopt;
        if (!count || !isWhole(*count, 1) || count->toInt() < 1 || count->toInt() > StudyPlan::maxCovariates)
            return refused(
                QStringLiteral("The number of covariates \"%1\" is not a whole number from 1 to %2.")
                    .arg(count.value_or(QString()))
                    .arg(StudyPlan::maxCovariates));
        if (!shareValue || *shareValue < 0 || *shareValue > StudyPlan::maxCovariatePercent / 100.0)
            return refused(
                QStringLiteral("The share of variance the covariates explain \"%1\" is not a number "
                               "from 0 to %2.")
                    .arg(share.value_or(QString()),
                         shortestDecimalText(StudyPlan::maxCovariatePercent / 100.0)));
        if (!statisticalTest(design.test).takesCovariates)
            return refused(QStringLiteral("%1 takes no covariates.").arg(sentenceStart(*test)));
        design.covariateCount = count->toInt();
        design.covariatePercent = shortestDecimalText(std::round(*shareValue * 1e6) / 1e4);
    } else if (!covariate.isNull() && !covariate.isUndefined()) {
        return refused(QStringLiteral("The covariates of the study design document are not readable."));
    }
    const QJsonValue contrasts = document.value(QStringLiteral("contrastList"));
    if (contrasts.isArray()) {
        if (contrasts.toArray().size() > StudyPlan::maxContrasts)
            return refused(
                QStringLiteral("The study design document plans %1 contrasts: SORVEX Lite takes up to %2.")
                    .arg(contrasts.toArray().size())
                    .arg(StudyPlan::maxContrasts));
        for (const QJsonValue& item : contrasts.toArray()) {
            Design::Contrast contrast;
            contrast.name = item.toObject().value(QStringLiteral("name")).toString();
            double sum = 0, magnitude = 0;
            for (const QJsonValue& c : item.toObject().value(QStringLiteral("coefficients")).toArray()) {
                const auto text = textOf(c);
                const auto value = text ? numberOf(*text) : std::nullopt;
                if (!value)
                    return refused(QStringLiteral("A coefficient of the contrast \"%1\" is not a number.")
                                       .arg(contrast.name));
                contrast.coefficients << *text;
                sum += *value;
                magnitude += std::fabs(*value);
            }
            if (contrast.coefficients.size() != design.groups || magnitude == 0 ||
                std::fabs(sum) > 1e-9 * magnitude)
                return refused(
                    QStringLiteral("The contrast \"%1\" does not give %2 coefficients that add up to 0.")
                        .arg(contrast.name)
                        .arg(design.groups));
            design.contrasts << contrast;
        }
    } else if (!contrasts.isNull() && !contrasts.isUndefined()) {
        return refused(
            QStringLiteral("The planned contrasts of the study design document are not readable."));
    }
    return Outcome{design, QString()};
}

Outcome readFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return refused(QStringLiteral("The file does not exist."));
    if (info.isDir()) return refused(QStringLiteral("It is a folder, not a file."));
    if (info.size() > maxDocumentBytes) return tooLarge();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("The file could not be read: %1.").arg(file.errorString()));
    // A file that grows while it is read is cut one byte past the limit, and so refused as too large.
    return read(file.read(maxDocumentBytes + 1));
}

} // namespace StudyDesignImport
