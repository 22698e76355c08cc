// SPDX-License-Identifier: GPL-3.0-or-later
// The study design document built from the study plan: the worked example compared as JSON, its
// edge cases, and what is kept in the plan.
#include "JsonCompare.h"

#include "app/SorvexAppDelegate.h"
#include "service/StudyDesign.h"
#include "service/StudyDesignDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

QJsonObject parse(const char* json) {
    QJsonParseError error{};
    const QJsonDocument d = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad expected JSON: %s", qPrintable(error.errorString()));
    return d.object();
}

// The worked example: three groups solving for power with two group sizes.
void workedExample(SorvexAppDelegate& s) {
    s.reset();
    s.solvingFor = SolvingFor::Power;
    s.alpha = WrittenNumber::fromText("0.05");
    s.groupCount = 3;
    s.relativeSizes[2] = 2;
    s.smallestGroupSizes[0] = WrittenNumber::fromText("10");
    s.smallestGroupSizes[1] = WrittenNumber::fromText("20");
    s.means[0] = WrittenNumber::fromText("0");
    s.means[1] = WrittenNumber::fromText("1.5");
    s.means[2] = WrittenNumber::fromText("3");
    s.variance = WrittenNumber::fromText("4");
}

// The worked example's document, as the power service and the fuzzer's seeds have it too.
const QString workedExampleFile = QStringLiteral("worked-example-power.json");
QJsonObject workedExampleDocument() {
    return parse(jsoncompare::dataFile(workedExampleFile).constData());
}

// Every scalar of the document is a text or null: no numbers, no booleans.
bool onlyTextsAndNulls(const QJsonValue& v) {
    if (v.isArray()) {
        for (const auto& e : v.toArray())
            if (!onlyTextsAndNulls(e)) return false;
        return true;
    }
    if (v.isObject()) {
        for (const auto& e : v.toObject())
            if (!onlyTextsAndNulls(e)) return false;
        return true;
    }
    return v.isString() || v.isNull();
}

QStringList values(const QJsonValue& list, const QString& key) {
    QStringList out;
    for (const auto& e : list.toArray())
        out << e.toObject().value(key).toString();
    return out;
}

} // namespace

class StudyDesignDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void studyDesignStartsEmpty();
    void workedExampleForPower();
    void workedExampleForSampleSize();
    void groupsAndTexts_data();
    void groupsAndTexts();
    void nominalPowers_data();
    void nominalPowers();
    void keptInThePlan();
};

void StudyDesignDocumentTest::studyDesignStartsEmpty() {
    StudyDesign design;
    QVERIFY(design.initDictionary()->isEmpty());
    QVERIFY(design.mutableDictionary()->isEmpty());
    design.mutableDictionary()->insert("x", "1");
    const auto before = design.mutableDictionary();
    design.createRequestDictionary();
    QVERIFY(design.mutableDictionary()->isEmpty());
    QVERIFY(design.mutableDictionary() != before);
    QVERIFY(design.initDictionary()->isEmpty());
}

void StudyDesignDocumentTest::workedExampleForPower() {
    SorvexAppDelegate s;
    workedExample(s);
    const auto document = buildStudyDesignDocument(s);
    QVERIFY(jsoncompare::matchesDataFile(QJsonDocument(*document), workedExampleFile));
    QCOMPARE(document->size(), 15);
    QVERIFY(onlyTextsAndNulls(*document));
    // The factor is written twice with identical content.
    QCOMPARE(
        document->value("betweenParticipantFactorList").toArray()[0],
        document->value("hypothesis")[0]["betweenParticipantFactorMapList"][0]["betweenParticipantFactor"]);
}

void StudyDesignDocumentTest::workedExampleForSampleSize() {
    SorvexAppDelegate s;
    workedExample(s);
    s.solvingFor = SolvingFor::SampleSize;
    s.targets[0] = true;
    s.targets[2] = true;
    QJsonObject expected = workedExampleDocument();
    expected["solutionTypeEnum"] = "SAMPLE_SIZE";
    expected["sampleSizeList"] = QJsonValue::Null;
    expected["nominalPowerList"] = QJsonArray{QJsonObject{{"idx", "0"}, {"value", "0.80"}},
                                              QJsonObject{{"idx", "0"}, {"value", "0.95"}}};
    QCOMPARE(*buildStudyDesignDocument(s), expected);

    // Welch's test is named as the service names it.
    s.test = TestKind::Welch;
    QCOMPARE((*buildStudyDesignDocument(s))["statisticalTestList"][0]["type"].toString(),
             QStringLiteral("WELCH"));
}

void StudyDesignDocumentTest::groupsAndTexts_data() {
    QTest::addColumn<int>("numberOfGroups");
    QTest::addColumn<QStringList>("groupSizes"); // the four smallest group sizes
    QTest::addColumn<QString>("mean");           // the mean of every group
    QTest::addColumn<QString>("variance");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("sentSizes");

    QTest::newRow("two groups") << 2 << QStringList{"10", "", "", ""} << "5"
                                << "4" << QStringList{"1", "2"} << QStringList{"10"};
    QTest::newRow("ten groups") << 10 << QStringList{"10", "20", "30", "40"} << "5"
                                << "4" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}
                                << QStringList{"10", "20", "30", "40"};
    QTest::newRow("only the third size field") << 3 << QStringList{"", "", "40", ""} << "5"
                                               << "4" << QStringList{"1", "2", "3"} << QStringList{"40"};
    QTest::newRow("decimal comma kept") << 2 << QStringList{"10", "", "", ""} << "1,5"
                                        << "4" << QStringList{"1", "2"} << QStringList{"10"};
    QTest::newRow("texts sent as typed") << 2 << QStringList{" 12", "", "", ""} << "-0.50"
                                         << "2.25e1" << QStringList{"1", "2"} << QStringList{" 12"};
    QTest::newRow("no size given") << 2 << QStringList{"", "", "", ""} << "5"
                                   << "4" << QStringList{"1", "2"} << QStringList{};
    QTest::newRow("no number of groups yet") << 0 << QStringList{"10", "", "", ""} << "5"
                                             << "4" << QStringList{} << QStringList{"10"};
}

void StudyDesignDocumentTest::groupsAndTexts() {
    QFETCH(int, numberOfGroups);
    QFETCH(QStringList, groupSizes);
    QFETCH(QString, mean);
    QFETCH(QString, variance);
    QFETCH(QStringList, categories);
    QFETCH(QStringList, sentSizes);

    SorvexAppDelegate s;
    s.solvingFor = SolvingFor::Power;
    s.alpha = WrittenNumber::fromText("0.05");
    s.groupCount = numberOfGroups;
    for (int i = 0; i < 4; ++i)
        s.smallestGroupSizes[size_t(i)] = WrittenNumber::fromText(groupSizes[i]);
    for (int g = 0; g < 10; ++g) {
        s.means[size_t(g)] = WrittenNumber::fromText(mean);
        s.relativeSizes[size_t(g)] = g + 1;
    }
    s.variance = WrittenNumber::fromText(variance);
    s.groupVariances[1] = WrittenNumber::fromText("999"); // one variance for all groups: not sent

    const QJsonObject d = *buildStudyDesignDocument(s);
    const int n = int(categories.size());
    const QJsonValue factor = d["betweenParticipantFactorList"][0];
    QCOMPARE(values(factor["categoryList"], "category"), categories);
    QCOMPARE(factor, d["hypothesis"][0]["betweenParticipantFactorMapList"][0]["betweenParticipantFactor"]);
    QStringList relSizes;
    for (int g = 1; g <= n; ++g)
        relSizes << QString::number(g);
    QCOMPARE(values(d["relativeGroupSizeList"], "value"), relSizes);
    for (const auto& list : {d["relativeGroupSizeList"], factor["categoryList"], d["sampleSizeList"]})
        for (const auto& e : list.toArray())
            QCOMPARE(e.toObject().value("idx").toString(), QStringLiteral("0"));

    const QJsonValue beta = d["matrixSet"][0];
    QCOMPARE(beta["rows"].toString(), numberOfGroups ? QString::number(numberOfGroups) : QString());
    const QJsonArray rows = beta["data"]["data"].toArray();
    QCOMPARE(rows.size(), n);
    for (const auto& row : rows)
        QCOMPARE(row.toArray(), QJsonArray{mean});

    QCOMPARE(d["covariance"][0]["standardDeviationList"][0]["value"].toString(), variance);
    QCOMPARE(values(d["sampleSizeList"], "value"), sentSizes);
    QVERIFY(d["sampleSizeList"].isArray());
    QVERIFY(d["nominalPowerList"].isNull());
    QVERIFY(onlyTextsAndNulls(d));
}

void StudyDesignDocumentTest::nominalPowers_data() {
    QTest::addColumn<QList<bool>>("ticked");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("slots 1 and 3") << QList<bool>{false, true, false, true} << QStringList{"0.90", "0.975"};
    QTest::newRow("all four") << QList<bool>{true, true, true, true}
                              << QStringList{"0.80", "0.90", "0.95", "0.975"};
    QTest::newRow("none ticked: an empty list") << QList<bool>{false, false, false, false} << QStringList{};
}

void StudyDesignDocumentTest::nominalPowers() {
    QFETCH(QList<bool>, ticked);
    QFETCH(QStringList, sent);
    SorvexAppDelegate s;
    workedExample(s);
    s.solvingFor = SolvingFor::SampleSize;
    for (int k = 0; k < 4; ++k)
        s.targets[size_t(k)] = ticked[k];
    const QJsonObject d = *buildStudyDesignDocument(s);
    QVERIFY(d["nominalPowerList"].isArray());
    QCOMPARE(values(d["nominalPowerList"], "value"), sent);
    QVERIFY(d["sampleSizeList"].isNull());
    QCOMPARE(d["solutionTypeEnum"].toString(), QStringLiteral("SAMPLE_SIZE"));
}

void StudyDesignDocumentTest::keptInThePlan() {
    SorvexAppDelegate s;
    workedExample(s);
    const QByteArray body = createStudyDesignDocument(s);

    // The body is the pretty-printed document; the plan keeps the dictionary that was written.
    QVERIFY(s.lastDocument);
    QCOMPARE(*s.lastDocument, workedExampleDocument());
    QCOMPARE(QJsonDocument::fromJson(body).object(), *s.lastDocument);
    QVERIFY(body.count('\n') > 50);
    QVERIFY(body.contains("\n        "));

    // A second calculation replaces it.
    s.groupCount = 2;
    createStudyDesignDocument(s);
    QCOMPARE((*s.lastDocument)["matrixSet"][0]["rows"].toString(), QStringLiteral("2"));
}

QTEST_GUILESS_MAIN(StudyDesignDocumentTest)
#include "tst_study_design_document.moc"
