// The study design document built from the design state: the worked example compared as JSON, its
// edge cases, what is kept in the design state and the log lines.
#include "JsonCompare.h"

#include "app/SorvexAppDelegate.h"
#include "service/StudyDesign.h"
#include "service/StudyDesignDocument.h"

#include "toolkit/Log.h"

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
    s.setLaunchValues();
    s.solvingFor = "Power";
    s.mode = 1;
    s.typeIError = "0.05";
    s.numberOfGroups = "3";
    s.relSizeLabels[0] = "1";
    s.relSizeLabels[1] = "1";
    s.relSizeLabels[2] = "2";
    s.smallestGroupSize = "10";
    s.sampleSizeResult2 = "20";
    s.meanOfGroups[0] = "0";
    s.meanOfGroups[1] = "1.5";
    s.meanOfGroups[2] = "3";
    s.varianceOfGroups[0] = "4";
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
    void keptInTheDesignStateAndLogged();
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

    TypeIError alpha;
    alpha.setIdx(3);
    alpha.setAlphaValue(0.05);
    QCOMPARE(alpha.idx(), 3);
    QCOMPARE(alpha.alphaValue(), 0.05);
}

void StudyDesignDocumentTest::workedExampleForPower() {
    tk::LogCapture log;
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
    tk::LogCapture log;
    SorvexAppDelegate s;
    workedExample(s);
    s.solvingFor = "Sample Size";
    s.mode = 2;
    s.powerButtonsStatus[0] = "Selected";
    s.powerButtonsStatus[2] = "Selected";
    QJsonObject expected = workedExampleDocument();
    expected["solutionTypeEnum"] = "SAMPLE_SIZE";
    expected["sampleSizeList"] = QJsonValue::Null;
    expected["nominalPowerList"] = QJsonArray{QJsonObject{{"idx", "0"}, {"value", "0.80"}},
                                              QJsonObject{{"idx", "0"}, {"value", "0.95"}}};
    QCOMPARE(*buildStudyDesignDocument(s), expected);
}

void StudyDesignDocumentTest::groupsAndTexts_data() {
    QTest::addColumn<QString>("numberOfGroups");
    QTest::addColumn<QStringList>("groupSizes"); // smallestGroupSize, sampleSizeResult2..4
    QTest::addColumn<QString>("mean");           // the mean of every group
    QTest::addColumn<QString>("variance");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("sentSizes");

    QTest::newRow("two groups") << "2" << QStringList{"10", "", "", ""} << "5"
                                << "4" << QStringList{"1", "2"} << QStringList{"10"};
    QTest::newRow("ten groups") << "10" << QStringList{"10", "20", "30", "40"} << "5"
                                << "4" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}
                                << QStringList{"10", "20", "30", "40"};
    QTest::newRow("only the third size field") << "3" << QStringList{"", "", "40", ""} << "5"
                                               << "4" << QStringList{"1", "2", "3"} << QStringList{"40"};
    QTest::newRow("decimal comma kept") << "2" << QStringList{"10", "", "", ""} << "1,5"
                                        << "4" << QStringList{"1", "2"} << QStringList{"10"};
    QTest::newRow("texts sent as typed") << "2" << QStringList{" 12", "", "", ""} << "-0.50"
                                         << "2.25e1" << QStringList{"1", "2"} << QStringList{" 12"};
    QTest::newRow("no size given") << "2" << QStringList{"", "", "", ""} << "5"
                                   << "4" << QStringList{"1", "2"} << QStringList{};
    QTest::newRow("number of groups unreadable") << "x" << QStringList{"10", "", "", ""} << "5"
                                                 << "4" << QStringList{} << QStringList{"10"};
}

void StudyDesignDocumentTest::groupsAndTexts() {
    QFETCH(QString, numberOfGroups);
    QFETCH(QStringList, groupSizes);
    QFETCH(QString, mean);
    QFETCH(QString, variance);
    QFETCH(QStringList, categories);
    QFETCH(QStringList, sentSizes);

    tk::LogCapture log;
    SorvexAppDelegate s;
    s.setLaunchValues();
    s.solvingFor = "Power";
    s.typeIError = "0.05";
    s.numberOfGroups = numberOfGroups;
    s.smallestGroupSize = groupSizes[0];
    s.sampleSizeResult2 = groupSizes[1];
    s.sampleSizeResult3 = groupSizes[2];
    s.sampleSizeResult4 = groupSizes[3];
    for (int g = 0; g < 10; ++g) {
        s.meanOfGroups[g] = mean;
        s.relSizeLabels[g] = QString::number(g + 1);
    }
    s.varianceOfGroups[0] = variance;
    s.varianceOfGroups[1] = "999"; // only entry 0 is the common variance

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
    QCOMPARE(beta["rows"].toString(), numberOfGroups); // the text, unchanged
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
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("logged");
    const QString sel = "Selected", no = "NotSelected";
    QTest::newRow("slots 1 and 3") << QStringList{no, sel, no, sel} << QStringList{"0.90", "0.975"}
                                   << QStringList{"power 1 selected", "power 3 selected"};
    QTest::newRow("all four") << QStringList{sel, sel, sel, sel}
                              << QStringList{"0.80", "0.90", "0.95", "0.975"}
                              << QStringList{"power 0 selected", "power 1 selected", "power 2 selected",
                                             "power 3 selected"};
    QTest::newRow("none selected: an empty list")
        << QStringList{no, no, no, no} << QStringList{} << QStringList{};
}

void StudyDesignDocumentTest::nominalPowers() {
    QFETCH(QStringList, status);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, logged);
    tk::LogCapture log;
    SorvexAppDelegate s;
    workedExample(s);
    s.solvingFor = "Sample Size";
    for (int k = 0; k < 4; ++k) {
        s.powerButtonsStatus[k] = status[k];
        s.powerResults[k] = "ignored"; // the four nominal power texts are fixed
    }
    const QJsonObject d = *buildStudyDesignDocument(s);
    QVERIFY(d["nominalPowerList"].isArray());
    QCOMPARE(values(d["nominalPowerList"], "value"), sent);
    QVERIFY(d["sampleSizeList"].isNull());
    QCOMPARE(d["solutionTypeEnum"].toString(), QStringLiteral("SAMPLE_SIZE"));

    QStringList expectedLog{"Inside sample size array"};
    expectedLog << logged;
    const QStringList lines = log.lines();
    QCOMPARE(lines.mid(0, expectedLog.size()), expectedLog);
    QVERIFY(lines.value(expectedLog.size()).startsWith("power list array is: "));
}

void StudyDesignDocumentTest::keptInTheDesignStateAndLogged() {
    tk::LogCapture log;
    SorvexAppDelegate s;
    workedExample(s);
    const QByteArray body = createStudyDesignDocument(s);

    // The body is the pretty-printed document, kept as text; the dictionary is the one written.
    QVERIFY(s.jsonFileContents);
    QCOMPARE(*s.jsonFileContents, workedExampleDocument());
    QCOMPARE(QJsonDocument::fromJson(body).object(), *s.jsonFileContents);
    QCOMPARE(s.jSONFileContents, QString::fromUtf8(body));
    QVERIFY(body.count('\n') > 50);
    QVERIFY(body.contains("\n        "));

    // A second calculation replaces both.
    const auto first = s.jsonFileContents;
    s.numberOfGroups = "2";
    createStudyDesignDocument(s);
    QVERIFY(s.jsonFileContents != first);
    QCOMPARE((*s.jsonFileContents)["matrixSet"][0]["rows"].toString(), QStringLiteral("2"));

    const QStringList lines = log.lines().mid(0, 7);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], QStringLiteral("Inside power array"));
    QVERIFY(lines[1].startsWith("sample size list is: "));
    QVERIFY(lines[1].contains("\"10\"") && lines[1].contains("\"20\""));
    QCOMPARE(lines[2], QStringLiteral("data is generated"));
    QCOMPARE(QJsonDocument::fromJson(lines[3].toUtf8()).object(), workedExampleDocument());
    QCOMPARE(lines[4], QStringLiteral("jsonData1 from dictionary is: ") + QString::fromUtf8(body));
    QCOMPARE(lines[5], QStringLiteral("json_dict\n") + QString::fromUtf8(body));
    QCOMPARE(lines[6], QStringLiteral("Inside power array"));
}

QTEST_GUILESS_MAIN(StudyDesignDocumentTest)
#include "tst_study_design_document.moc"
