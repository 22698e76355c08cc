// SPDX-License-Identifier: GPL-3.0-or-later
// Spreading the power service's answer over the plan's four result records, the request that carries the
// document, and which successful answers are used at all.
#include "DesignFixtures.h"

#include "service/PowerExchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// A result object as the service writes it; numbers stay JSON numbers.
QJsonObject result(const QJsonValue& totalSampleSize, const QJsonValue& actualPower,
                   const QJsonValue& nominal = QJsonValue::Null) {
    return QJsonObject{
        {"totalSampleSize", totalSampleSize},
        {"actualPower", actualPower},
        {"nominalPower", nominal.isNull() ? QJsonValue::Null : QJsonValue(QJsonObject{{"value", nominal}})},
        {"test", QJsonObject{{"type", "UNIREP"}}}};
}

} // namespace

class ResultSlotsTest : public QObject {
    Q_OBJECT
private slots:
    void solvingForPower_data();
    void solvingForPower();
    void solvingForSampleSize_data();
    void solvingForSampleSize();
    void otherSolvingForLeavesSlotsAlone();
    void answersThatAreNotResults_data();
    void answersThatAreNotResults();
    void request();
};

void ResultSlotsTest::solvingForPower_data() {
    QTest::addColumn<QStringList>("sizes"); // the smallest group sizes typed
    QTest::addColumn<QJsonArray>("answer");
    QTest::addColumn<QStringList>("records");

    const QJsonObject a = result(57, 0.8123456), b = result(120, 0.9), c = result(200, 0.99),
                      d = result(300, 0.999), e = result(400, 0.9999);
    QTest::newRow("sizes in slots 0 and 2") << QStringList{"10", "", "30", ""} << QJsonArray{a, b}
                                            << QStringList{"57 0.8123456", "-", "120 0.9", "-"};
    QTest::newRow("more results than slots")
        << QStringList{"10", "20", "30", "40"} << QJsonArray{a, b, c, d, e}
        << QStringList{"57 0.8123456", "120 0.9", "200 0.99", "300 0.999"};
    QTest::newRow("fewer results than sizes")
        << QStringList{"10", "20", "30", ""} << QJsonArray{a} << QStringList{"57 0.8123456", "-", "-", "-"};
    QTest::newRow("texts from the service kept")
        << QStringList{"10", "", "", ""} << QJsonArray{result("58", "0.80")}
        << QStringList{"58 0.80", "-", "-", "-"};
}

void ResultSlotsTest::solvingForPower() {
    QFETCH(QStringList, sizes);
    QFETCH(QJsonArray, answer);
    QFETCH(QStringList, records);
    StudyPlan s;
    s.solvingFor = SolvingFor::Power;
    s.groupCount = 3;
    s.relativeSizes = {1, 1, 2, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 4; ++i)
        s.smallestGroupSizes[size_t(i)] = WrittenNumber::fromText(sizes[i]);
    QVERIFY(!PowerExchange::checkAnswer(QJsonValue(answer), s));
    PowerExchange::fillResultSlots(s, answer);
    QCOMPARE(recordTexts(s), records);
    QCOMPARE(s.resultsSolvedFor, SolvingFor::Power);
    // The same design answered again fills the same slots: what the answer wrote is not taken for a
    // typed size.
    PowerExchange::fillResultSlots(s, answer);
    QCOMPARE(recordTexts(s), records);
    // The total shared out by the relative sizes 1:1:2, and a number from the service kept as a number.
    if (const std::optional<ResultRecord>& first = s.results[0]) {
        if (first->total.text == "57") QCOMPARE(first->groupSizes, (QVector<qint64>{14, 14, 28}));
        QCOMPARE(first->total.value.has_value(), true);
        QCOMPARE(first->test, TestKind::ClassicF);
        QVERIFY(!first->target);
    }
}

void ResultSlotsTest::solvingForSampleSize_data() {
    QTest::addColumn<QList<bool>>("ticked");
    QTest::addColumn<QJsonArray>("answer");
    QTest::addColumn<QStringList>("records");
    const QJsonObject a = result(58, 0.9012, 0.9), b = result(72, 0.95123, 0.95),
                      c = result(90, 0.9755, 0.975), d = result(40, 0.81, 0.8);
    QTest::newRow("slots 1 and 2 ticked") << QList<bool>{false, true, true, false} << QJsonArray{a, b}
                                          << QStringList{"-", "58 0.9012 0.9", "72 0.95123 0.95", "-"};
    QTest::newRow("more results than ticked slots")
        << QList<bool>{true, false, false, true} << QJsonArray{d, c, a, b}
        << QStringList{"40 0.81 0.8", "-", "-", "90 0.9755 0.975"};
    QTest::newRow("fewer results than ticked slots")
        << QList<bool>{true, true, true, true} << QJsonArray{d, a}
        << QStringList{"40 0.81 0.8", "58 0.9012 0.9", "-", "-"};
}

void ResultSlotsTest::solvingForSampleSize() {
    QFETCH(QList<bool>, ticked);
    QFETCH(QJsonArray, answer);
    QFETCH(QStringList, records);
    StudyPlan s;
    s.solvingFor = SolvingFor::SampleSize;
    for (int i = 0; i < 4; ++i)
        s.targets[size_t(i)] = ticked[i];
    QVERIFY(!PowerExchange::checkAnswer(QJsonValue(answer), s));
    PowerExchange::fillResultSlots(s, answer);
    QCOMPARE(recordTexts(s), records);
    QCOMPARE(s.resultsSolvedFor, SolvingFor::SampleSize);
}

void ResultSlotsTest::otherSolvingForLeavesSlotsAlone() {
    StudyPlan s;
    ResultRecord earlier;
    earlier.total = WrittenNumber::fromText("10");
    earlier.actualPower = WrittenNumber::fromText("0.90");
    s.results[1] = earlier;
    s.smallestGroupSizes[0] = WrittenNumber::fromText("10");
    PowerExchange::fillResultSlots(s, QJsonArray{result(57, 0.8)});
    QCOMPARE(recordTexts(s), (QStringList{"-", "10 0.90", "-", "-"}));
}

void ResultSlotsTest::answersThatAreNotResults_data() {
    QTest::addColumn<QString>("solvingForName");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("used");
    QTest::newRow("list of results") << "Power" << QByteArray(R"([{"totalSampleSize":57,"actualPower":0.8}])")
                                     << true;
    QTest::newRow("empty list") << "Power" << QByteArray("[]") << false;
    QTest::newRow("an object") << "Power" << QByteArray(R"({"totalSampleSize":57,"actualPower":0.8})")
                               << false;
    QTest::newRow("list of numbers") << "Power" << QByteArray("[1,2]") << false;
    QTest::newRow("result without power") << "Power" << QByteArray(R"([{"totalSampleSize":57}])") << false;
    QTest::newRow("null total") << "Power" << QByteArray(R"([{"totalSampleSize":null,"actualPower":0.8}])")
                                << false;
    QTest::newRow("power as a list") << "Power"
                                     << QByteArray(R"([{"totalSampleSize":5,"actualPower":[0.8]}])") << false;
    QTest::newRow("nominal power not read for power")
        << "Power" << QByteArray(R"([{"totalSampleSize":57,"actualPower":0.8,"nominalPower":null}])") << true;
    QTest::newRow("nominal power needed for sample size")
        << "Sample Size" << QByteArray(R"([{"totalSampleSize":57,"actualPower":0.8,"nominalPower":null}])")
        << false;
    QTest::newRow("sample size result")
        << "Sample Size"
        << QByteArray(R"([{"totalSampleSize":57,"actualPower":0.8,"nominalPower":{"value":0.8}}])") << true;
    // Every value is what it claims: a power from 0 to 1, a whole total, the nominal power of its slot.
    QTest::newRow("numbers as texts")
        << "Power" << QByteArray(R"([{"totalSampleSize":"57","actualPower":"1"}])") << true;
    QTest::newRow("power 0 and total 1")
        << "Power" << QByteArray(R"([{"totalSampleSize":1,"actualPower":0}])") << true;
    QTest::newRow("power below 0") << "Power" << QByteArray(R"([{"totalSampleSize":57,"actualPower":-0.1}])")
                                   << false;
    QTest::newRow("power with a space")
        << "Power" << QByteArray(R"([{"totalSampleSize":57,"actualPower":" 0.8"}])") << false;
    QTest::newRow("total 0") << "Power" << QByteArray(R"([{"totalSampleSize":0,"actualPower":0.8}])")
                             << false;
    QTest::newRow("total 57.0 as a text")
        << "Power" << QByteArray(R"([{"totalSampleSize":"57.0","actualPower":0.8}])") << false;
    QTest::newRow("total beyond whole doubles")
        << "Power" << QByteArray(R"([{"totalSampleSize":1e300,"actualPower":0.8}])") << false;
    QTest::newRow("second result for 0.95")
        << "Sample Size"
        << QByteArray(R"([{"totalSampleSize":57,"actualPower":0.8,"nominalPower":{"value":0.8}},)"
                      R"({"totalSampleSize":80,"actualPower":0.95,"nominalPower":{"value":"0.95"}}])")
        << true;
    QTest::newRow("nominal power not the one asked")
        << "Sample Size"
        << QByteArray(R"([{"totalSampleSize":57,"actualPower":0.9,"nominalPower":{"value":0.9}}])") << false;
    QTest::newRow("second result broken")
        << "Power" << QByteArray(R"([{"totalSampleSize":57,"actualPower":0.8},{"actualPower":true}])")
        << false;
}

void ResultSlotsTest::answersThatAreNotResults() {
    QFETCH(QString, solvingForName);
    QFETCH(QByteArray, json);
    QFETCH(bool, used);
    StudyPlan plan;
    plan.solvingFor = solvingForName == "Power" ? SolvingFor::Power : SolvingFor::SampleSize;
    plan.targets = {true, false, true, false}; // 0.80 and 0.95
    const QJsonDocument d = QJsonDocument::fromJson(json);
    const QJsonValue value = d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
    const auto error = PowerExchange::checkAnswer(value, plan);
    QCOMPARE(!error, used);
    if (error) {
        QCOMPARE(error->code(), int(tk::URLError::CannotParseResponse));
        QVERIFY(!error->localizedDescription().isEmpty());
    }
    QVERIFY(PowerExchange::checkAnswer(std::nullopt, plan)); // an empty body answers nothing
}

void ResultSlotsTest::request() {
    QCOMPARE(PowerExchange::servicePath(SolvingFor::Power), QStringLiteral("/power/power"));
    QCOMPARE(PowerExchange::servicePath(SolvingFor::SampleSize), QStringLiteral("/power/samplesize"));
    QVERIFY(PowerExchange::servicePath(SolvingFor::None).isNull());

    const QByteArray body = QStringLiteral("{\n    \"name\": \"gr\u00fcn\"\n}\n").toUtf8();
    const tk::URLRequest r = PowerExchange::serviceRequest("http://127.0.0.1:4000", "/power/power", body);
    QCOMPARE(r.url(), QUrl("http://127.0.0.1:4000/power/power"));
    QCOMPARE(r.httpMethod(), QStringLiteral("POST"));
    QCOMPARE(r.httpBody(), body);
    QCOMPARE(r.timeoutInterval(), 60.0);
    QCOMPARE(r.cachePolicy(), tk::URLRequestCachePolicy::UseProtocolCachePolicy);
    const QList<QPair<QString, QString>> headers{{"Accept", "application/json"},
                                                 {"Content-Type", "application/json"},
                                                 {"Content-Length", QString::number(body.size())}};
    QCOMPARE(r.allHTTPHeaderFields(), headers);
    // Bytes, not characters: the one non-ASCII letter takes two.
    QCOMPARE(r.valueForHTTPHeaderField("content-length").toInt(), QString::fromUtf8(body).size() + 1);
}

QTEST_GUILESS_MAIN(ResultSlotsTest)
#include "tst_result_slots.moc"
