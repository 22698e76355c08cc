// SPDX-License-Identifier: GPL-3.0-or-later
#include "StudyDesignDocument.h"

#include "StudyDesign.h"

#include "ServiceLog.h"

#include "state/StudyPlan.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

const QString zero = QStringLiteral("0");

QJsonObject entry(const QString& key, const QString& value) {
    return QJsonObject{{key, value}, {QStringLiteral("idx"), zero}};
}

// The one-by-one or n-by-one matrix as the service reads it: {"data": [[row texts], ...]}.
QJsonObject matrix(const QJsonArray& rows) {
    return QJsonObject{{QStringLiteral("data"), rows}};
}

} // namespace

QString logText(const QJsonValue& value) {
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented)).trimmed();
    if (value.isObject()) return logText(value.toObject());
    if (value.isNull() || value.isUndefined()) return QStringLiteral("(null)");
    // A lone scalar: written as the single element of a list, without the brackets.
    const QString list = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return list.mid(1, list.size() - 2);
}

QString logText(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).trimmed();
}

std::shared_ptr<QJsonObject> buildStudyDesignDocument(const StudyPlan& plan) {
    StudyDesign studyDesign;
    studyDesign.createRequestDictionary();
    std::shared_ptr<QJsonObject> dictionaryHolder = studyDesign.mutableDictionary();
    QJsonObject& dictionary = *dictionaryHolder;

    const bool power = plan.solvingFor == SolvingFor::Power;
    const bool sampleSize = plan.solvingFor == SolvingFor::SampleSize;
    dictionary.insert(QStringLiteral("solutionTypeEnum"),
                      sampleSize ? QStringLiteral("SAMPLE_SIZE") : QStringLiteral("POWER"));
    dictionary.insert(QStringLiteral("participantLabel"), QStringLiteral("participant"));
    dictionary.insert(QStringLiteral("viewTypeEnum"), QStringLiteral("GUIDED_MODE"));

    // One type I error, unit scales, the test and the one response.
    dictionary.insert(QStringLiteral("alphaList"),
                      QJsonArray{entry(QStringLiteral("alphaValue"), plan.alpha.text)});
    dictionary.insert(QStringLiteral("betaScaleList"),
                      QJsonArray{entry(QStringLiteral("value"), QStringLiteral("1"))});
    dictionary.insert(QStringLiteral("sigmaScaleList"),
                      QJsonArray{entry(QStringLiteral("value"), QStringLiteral("1"))});
    dictionary.insert(QStringLiteral("statisticalTestList"),
                      QJsonArray{entry(QStringLiteral("type"), statisticalTest(plan.test).documentName)});
    dictionary.insert(QStringLiteral("responseList"),
                      QJsonArray{entry(QStringLiteral("name"), QStringLiteral("response"))});

    const int groups = plan.groupCount;

    // Relative sizes and categories, one per group; every "idx" is "0".
    QJsonArray relativeSizes;
    QJsonArray categories;
    for (int i = 1; i <= groups; ++i) {
        relativeSizes.append(
            entry(QStringLiteral("value"), QString::number(plan.relativeSizes[size_t(i - 1)])));
        categories.append(entry(QStringLiteral("category"), QString::number(i)));
    }
    dictionary.insert(QStringLiteral("relativeGroupSizeList"), relativeSizes);

    // The group sizes (solving for power) or the nominal powers (solving for sample size).
    if (power) {
        qCDebug(lcService, "Inside power array");
        QJsonArray sizes;
        for (const WrittenNumber& size : plan.smallestGroupSizes)
            if (!size.isEmpty()) sizes.append(entry(QStringLiteral("value"), size.text));
        qCDebug(lcService).noquote() << QStringLiteral("sample size list is: %1").arg(logText(sizes));
        dictionary.insert(QStringLiteral("sampleSizeList"), sizes);
        dictionary.insert(QStringLiteral("nominalPowerList"), QJsonValue::Null);
    } else if (sampleSize) {
        qCDebug(lcService, "Inside sample size array");
        QJsonArray powers;
        for (int k = 0; k < StudyPlan::slotCount; ++k) {
            if (plan.targets[size_t(k)]) {
                powers.append(entry(QStringLiteral("value"), StudyPlan::targetTexts[size_t(k)]));
                qCDebug(lcService, "power %d selected", k);
            }
        }
        qCDebug(lcService).noquote() << QStringLiteral("power list array is: %1").arg(logText(powers));
        dictionary.insert(QStringLiteral("sampleSizeList"), QJsonValue::Null);
        dictionary.insert(QStringLiteral("nominalPowerList"), powers);
    }

    // The one between-participant factor "group".
    const QJsonObject factor{{QStringLiteral("idx"), zero},
                             {QStringLiteral("predictorName"), QStringLiteral("group")},
                             {QStringLiteral("categoryList"), categories}};
    dictionary.insert(QStringLiteral("betweenParticipantFactorList"), QJsonArray{factor});

    // The response covariance: its "standard deviation" entries carry variance texts, the one all groups
    // share or, for a variance for each group, one per group in group order.
    QJsonArray variances;
    if (plan.variancePerGroup()) {
        for (int g = 0; g < groups; ++g)
            variances.append(entry(QStringLiteral("value"), plan.groupVariances[size_t(g)].text));
    } else {
        variances.append(entry(QStringLiteral("value"), plan.variance.text));
    }
    const QJsonObject covariance{
        {QStringLiteral("idx"), zero},
        {QStringLiteral("type"), QStringLiteral("UNSTRUCTURED_CORRELATION")},
        {QStringLiteral("name"), QStringLiteral("__RESPONSE_COVARIANCE__")},
        {QStringLiteral("standardDeviationList"), variances},
        {QStringLiteral("rho"), QStringLiteral("-2")},
        {QStringLiteral("delta"), QStringLiteral("-1")},
        {QStringLiteral("rows"), QStringLiteral("1")},
        {QStringLiteral("columns"), QStringLiteral("1")},
        {QStringLiteral("blob"), matrix(QJsonArray{QJsonArray{QStringLiteral("1")}})}};
    dictionary.insert(QStringLiteral("covariance"), QJsonArray{covariance});

    // The beta matrix: one row per group holding its mean.
    QJsonArray betaRows;
    for (int g = 1; g <= groups; ++g)
        betaRows.append(QJsonArray{plan.means[size_t(g - 1)].text});
    const QJsonObject beta{{QStringLiteral("idx"), zero},
                           {QStringLiteral("name"), QStringLiteral("beta")},
                           {QStringLiteral("rows"), groups > 0 ? QString::number(groups) : QString()},
                           {QStringLiteral("columns"), QStringLiteral("1")},
                           {QStringLiteral("data"), matrix(betaRows)}};
    dictionary.insert(QStringLiteral("matrixSet"), QJsonArray{beta});

    // The main-effect hypothesis, with the factor written out again.
    const QJsonObject factorMap{{QStringLiteral("type"), QStringLiteral("NONE")},
                                {QStringLiteral("betweenParticipantFactor"), factor}};
    const QJsonObject hypothesis{{QStringLiteral("idx"), zero},
                                 {QStringLiteral("type"), QStringLiteral("MAIN_EFFECT")},
                                 {QStringLiteral("betweenParticipantFactorMapList"), QJsonArray{factorMap}},
                                 {QStringLiteral("repeatedMeasuresMapTree"), QJsonValue::Null}};
    dictionary.insert(QStringLiteral("hypothesis"), QJsonArray{hypothesis});

    // Members a remote service may ignore, written only when the design uses them, so that a design without
    // them sends the same document as before they existed.
    if (plan.hasCovariates())
        dictionary.insert(QStringLiteral("covariate"),
                          QJsonObject{{QStringLiteral("count"), QString::number(plan.covariateCount)},
                                      {QStringLiteral("rSquared"), plan.covariateRSquaredText()}});
    if (!plan.contrasts.isEmpty()) dictionary.insert(QStringLiteral("contrastList"), contrastList(plan));
    return dictionaryHolder;
}

QJsonArray contrastList(const StudyPlan& plan) {
    QJsonArray contrasts;
    for (const PlannedContrast& contrast : plan.contrasts) {
        QJsonArray coefficients;
        for (int g = 0; g < plan.groupCount && g < contrast.coefficients.size(); ++g)
            coefficients.append(contrast.coefficients[g].text);
        contrasts.append(QJsonObject{{QStringLiteral("idx"), QStringLiteral("0")},
                                     {QStringLiteral("name"), contrast.name},
                                     {QStringLiteral("coefficients"), coefficients}});
    }
    return contrasts;
}

QByteArray createStudyDesignDocument(StudyPlan& plan) {
    std::shared_ptr<QJsonObject> dictionary = buildStudyDesignDocument(plan);
    const QByteArray data = QJsonDocument(*dictionary).toJson(QJsonDocument::Indented);
    plan.lastDocument = *dictionary;
    if (lcService().isDebugEnabled()) {
        const QString text = QString::fromUtf8(data);
        qCDebug(lcService, "data is generated");
        qCDebug(lcService).noquote() << logText(*dictionary);
        qCDebug(lcService).noquote() << QStringLiteral("jsonData1 from dictionary is: %1").arg(text);
        qCDebug(lcService).noquote() << QStringLiteral("json_dict\n%1").arg(text);
    }
    return data;
}
