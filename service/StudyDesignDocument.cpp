#include "StudyDesignDocument.h"

#include "StudyDesign.h"

#include "state/DesignState.h"

#include "toolkit/Log.h"
#include "toolkit/NumberFormatter.h"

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

std::shared_ptr<QJsonObject> buildStudyDesignDocument(const DesignState& state) {
    // 1. A new study design with an empty request dictionary.
    StudyDesign studyDesign;
    studyDesign.createRequestDictionary();
    std::shared_ptr<QJsonObject> dictionaryHolder = studyDesign.mutableDictionary();
    QJsonObject& dictionary = *dictionaryHolder;

    // 2. The kind of calculation and the fixed labels.
    const bool power = state.solvingFor == DesignState::solvingForPowerText;
    const bool sampleSize = !power && state.solvingFor == DesignState::solvingForSampleSizeText;
    dictionary.insert(QStringLiteral("solutionTypeEnum"),
                      sampleSize ? QStringLiteral("SAMPLE_SIZE") : QStringLiteral("POWER"));
    dictionary.insert(QStringLiteral("participantLabel"), QStringLiteral("participant"));
    dictionary.insert(QStringLiteral("viewTypeEnum"), QStringLiteral("GUIDED_MODE"));

    // 3. One type I error, unit scales, the test and the one response.
    dictionary.insert(QStringLiteral("alphaList"),
                      QJsonArray{entry(QStringLiteral("alphaValue"), state.typeIError)});
    dictionary.insert(QStringLiteral("betaScaleList"),
                      QJsonArray{entry(QStringLiteral("value"), QStringLiteral("1"))});
    dictionary.insert(QStringLiteral("sigmaScaleList"),
                      QJsonArray{entry(QStringLiteral("value"), QStringLiteral("1"))});
    dictionary.insert(QStringLiteral("statisticalTestList"),
                      QJsonArray{entry(QStringLiteral("type"), QStringLiteral("UNIREP"))});
    dictionary.insert(QStringLiteral("responseList"),
                      QJsonArray{entry(QStringLiteral("name"), QStringLiteral("response"))});

    // 4. The number of groups, as the locale reads it; what does not read is 0. The group lists
    // hold ten entries, so no more than ten groups are read.
    const int groups = DesignState::groupCountFrom(tk::NumberFormatter().intValue(state.numberOfGroups));

    // 5. Relative sizes and categories, one per group; every "idx" is "0".
    QJsonArray relativeSizes;
    QJsonArray categories;
    for (int i = 1; i <= groups; ++i) {
        relativeSizes.append(entry(QStringLiteral("value"), state.relSizeLabels[size_t(i - 1)]));
        categories.append(entry(QStringLiteral("category"), QString::number(i)));
    }
    dictionary.insert(QStringLiteral("relativeGroupSizeList"), relativeSizes);

    // 6. The group sizes (solving for power) or the nominal powers (solving for sample size).
    if (power) {
        tk::NSLog(QStringLiteral("Inside power array"));
        QJsonArray sizes;
        for (const QString* size : {&state.smallestGroupSize, &state.sampleSizeResult2,
                                    &state.sampleSizeResult3, &state.sampleSizeResult4})
            if (!size->isEmpty()) sizes.append(entry(QStringLiteral("value"), *size));
        tk::NSLog(QStringLiteral("sample size list is: %1").arg(logText(sizes)));
        dictionary.insert(QStringLiteral("sampleSizeList"), sizes);
        dictionary.insert(QStringLiteral("nominalPowerList"), QJsonValue::Null);
    } else if (sampleSize) {
        tk::NSLog(QStringLiteral("Inside sample size array"));
        const auto& nominal = DesignState::nominalPowerTexts;
        QJsonArray powers;
        for (int k = 0; k < 4; ++k) {
            if (state.powerButtonsStatus[size_t(k)] == DesignState::selected) {
                powers.append(entry(QStringLiteral("value"), nominal[size_t(k)]));
                tk::NSLog(QStringLiteral("power %1 selected").arg(k));
            }
        }
        tk::NSLog(QStringLiteral("power list array is: %1").arg(logText(powers)));
        dictionary.insert(QStringLiteral("sampleSizeList"), QJsonValue::Null);
        dictionary.insert(QStringLiteral("nominalPowerList"), powers);
    }

    // 7. The one between-participant factor "group".
    const QJsonObject factor{{QStringLiteral("idx"), zero},
                             {QStringLiteral("predictorName"), QStringLiteral("group")},
                             {QStringLiteral("categoryList"), categories}};
    dictionary.insert(QStringLiteral("betweenParticipantFactorList"), QJsonArray{factor});

    // 8. The response covariance: its one "standard deviation" entry carries the variance text.
    const QJsonObject covariance{
        {QStringLiteral("idx"), zero},
        {QStringLiteral("type"), QStringLiteral("UNSTRUCTURED_CORRELATION")},
        {QStringLiteral("name"), QStringLiteral("__RESPONSE_COVARIANCE__")},
        {QStringLiteral("standardDeviationList"),
         QJsonArray{entry(QStringLiteral("value"), state.varianceOfGroups[0])}},
        {QStringLiteral("rho"), QStringLiteral("-2")},
        {QStringLiteral("delta"), QStringLiteral("-1")},
        {QStringLiteral("rows"), QStringLiteral("1")},
        {QStringLiteral("columns"), QStringLiteral("1")},
        {QStringLiteral("blob"), matrix(QJsonArray{QJsonArray{QStringLiteral("1")}})}};
    dictionary.insert(QStringLiteral("covariance"), QJsonArray{covariance});

    // 9. The beta matrix: one row per group holding its mean.
    QJsonArray betaRows;
    for (int g = 1; g <= groups; ++g)
        betaRows.append(QJsonArray{state.meanOfGroups[size_t(g - 1)]});
    const QJsonObject beta{{QStringLiteral("idx"), zero},
                           {QStringLiteral("name"), QStringLiteral("beta")},
                           {QStringLiteral("rows"), state.numberOfGroups},
                           {QStringLiteral("columns"), QStringLiteral("1")},
                           {QStringLiteral("data"), matrix(betaRows)}};
    dictionary.insert(QStringLiteral("matrixSet"), QJsonArray{beta});

    // 10. The main-effect hypothesis, with the factor written out again.
    const QJsonObject factorMap{{QStringLiteral("type"), QStringLiteral("NONE")},
                                {QStringLiteral("betweenParticipantFactor"), factor}};
    const QJsonObject hypothesis{{QStringLiteral("idx"), zero},
                                 {QStringLiteral("type"), QStringLiteral("MAIN_EFFECT")},
                                 {QStringLiteral("betweenParticipantFactorMapList"), QJsonArray{factorMap}},
                                 {QStringLiteral("repeatedMeasuresMapTree"), QJsonValue::Null}};
    dictionary.insert(QStringLiteral("hypothesis"), QJsonArray{hypothesis});
    return dictionaryHolder;
}

QByteArray createStudyDesignDocument(DesignState& state) {
    std::shared_ptr<QJsonObject> dictionary = buildStudyDesignDocument(state);
    // 11. Pretty-printed UTF-8: the request body.
    const QByteArray data = QJsonDocument(*dictionary).toJson(QJsonDocument::Indented);
    // 12. The very dictionary that was written.
    state.jsonFileContents = dictionary;
    // 13. Written text is never empty: an object has at least its braces.
    if (!data.isEmpty()) {
        tk::NSLog(QStringLiteral("data is generated"));
        tk::NSLog(logText(*dictionary));
    }
    // 14. The text of the bytes.
    state.jSONFileContents = QString::fromUtf8(data);
    tk::NSLog(QStringLiteral("jsonData1 from dictionary is: %1").arg(state.jSONFileContents));
    tk::NSLog(QStringLiteral("json_dict\n%1").arg(state.jSONFileContents));
    return data;
}
