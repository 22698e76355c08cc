// Spreading the power service's answer over the four result slots, the request that carries the
// document, and which successful answers are used at all.
#include "app/SorvexAppDelegate.h"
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

QStringList texts(const std::array<DesignValue, 4>& list) {
    QStringList out;
    for (const auto& v : list)
        out << v.text();
    return out;
}

QStringList texts(const SorvexAppDelegate::Texts4& list) {
    return QStringList(list.begin(), list.end());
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
    QTest::addColumn<QStringList>("sizes"); // sampleSizeResults before the answer
    QTest::addColumn<QJsonArray>("answer");
    QTest::addColumn<QStringList>("samples");
    QTest::addColumn<QStringList>("powers");

    const QJsonObject a = result(57, 0.8123456), b = result(120, 0.9), c = result(200, 0.99),
                      d = result(300, 0.999), e = result(400, 0.9999);
    QTest::newRow("sizes in slots 0 and 2") << QStringList{"10", "", "30", ""} << QJsonArray{a, b}
                                            << QStringList{"57", "NoSelection", "120", "NoSelection"}
                                            << QStringList{"0.8123456", "N/A", "0.9", "N/A"};
    QTest::newRow("more results than slots")
        << QStringList{"10", "20", "30", "40"} << QJsonArray{a, b, c, d, e}
        << QStringList{"57", "120", "200", "300"} << QStringList{"0.8123456", "0.9", "0.99", "0.999"};
    QTest::newRow("fewer results than sizes")
        << QStringList{"10", "20", "30", ""} << QJsonArray{a}
        << QStringList{"57", "NoSelection", "NoSelection", "NoSelection"}
        << QStringList{"0.8123456", "N/A", "N/A", "N/A"};
    // A marker an earlier exchange left is not empty, so its slot counts as filled.
    QTest::newRow("marker of an earlier exchange counts as filled")
        << QStringList{"57", "NoSelection", "", ""} << QJsonArray{a, b}
        << QStringList{"57", "120", "NoSelection", "NoSelection"}
        << QStringList{"0.8123456", "0.9", "N/A", "N/A"};
    QTest::newRow("texts from the service kept")
        << QStringList{"10", "", "", ""} << QJsonArray{result("58", "0.80")}
        << QStringList{"58", "NoSelection", "NoSelection", "NoSelection"}
        << QStringList{"0.80", "N/A", "N/A", "N/A"};
}

void ResultSlotsTest::solvingForPower() {
    QFETCH(QStringList, sizes);
    QFETCH(QJsonArray, answer);
    QFETCH(QStringList, samples);
    QFETCH(QStringList, powers);
    SorvexAppDelegate s;
    s.setLaunchValues();
    s.solvingFor = "Power";
    for (int i = 0; i < 4; ++i)
        s.sampleSizeResults[i] = DesignValue(sizes[i]);
    QVERIFY(!PowerExchange::checkAnswer(QJsonValue(answer), s.solvingFor));
    PowerExchange::fillResultSlots(s, answer);
    QCOMPARE(texts(s.sampleSizeResults), samples);
    QCOMPARE(texts(s.powerResults), powers);
    QCOMPARE(texts(s.nominalPowers), powers);
    // A number from the service stays a number.
    for (int i = 0; i < 4; ++i) {
        const bool fromNumber = answer.size() > 0 &&
                                answer.at(0).toObject().value("totalSampleSize").isDouble() &&
                                samples[i] != QLatin1String("NoSelection");
        QCOMPARE(s.sampleSizeResults[i].isNumber(), fromNumber);
    }
}

void ResultSlotsTest::solvingForSampleSize_data() {
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<QJsonArray>("answer");
    QTest::addColumn<QStringList>("samples");
    QTest::addColumn<QStringList>("nominal");
    QTest::addColumn<QStringList>("actual");
    const QString sel = "Selected", no = "NotSelected";
    const QJsonObject a = result(58, 0.9012, 0.9), b = result(72, 0.95123, 0.95),
                      c = result(90, 0.9755, 0.975), d = result(40, 0.81, 0.8);
    QTest::newRow("slots 1 and 2 selected")
        << QStringList{no, sel, sel, no} << QJsonArray{a, b} << QStringList{"N/A", "58", "72", "N/A"}
        << QStringList{"NoSelection", "0.9", "0.95", "NoSelection"}
        << QStringList{"NoSelection", "0.9012", "0.95123", "NoSelection"};
    QTest::newRow("more results than selected slots")
        << QStringList{sel, no, no, sel} << QJsonArray{d, a, b, c} << QStringList{"40", "N/A", "N/A", "58"}
        << QStringList{"0.8", "NoSelection", "NoSelection", "0.9"}
        << QStringList{"0.81", "NoSelection", "NoSelection", "0.9012"};
    QTest::newRow("fewer results than selected slots")
        << QStringList{sel, sel, sel, sel} << QJsonArray{d, a} << QStringList{"40", "58", "N/A", "N/A"}
        << QStringList{"0.8", "0.9", "NoSelection", "NoSelection"}
        << QStringList{"0.81", "0.9012", "NoSelection", "NoSelection"};
    // Matched by order alone: the nominal power of a result is stored, not compared.
    QTest::newRow("order, not value")
        << QStringList{no, no, no, sel} << QJsonArray{d} << QStringList{"N/A", "N/A", "N/A", "40"}
        << QStringList{"NoSelection", "NoSelection", "NoSelection", "0.8"}
        << QStringList{"NoSelection", "NoSelection", "NoSelection", "0.81"};
}

void ResultSlotsTest::solvingForSampleSize() {
    QFETCH(QStringList, status);
    QFETCH(QJsonArray, answer);
    QFETCH(QStringList, samples);
    QFETCH(QStringList, nominal);
    QFETCH(QStringList, actual);
    SorvexAppDelegate s;
    s.setLaunchValues();
    s.solvingFor = "Sample Size";
    for (int i = 0; i < 4; ++i)
        s.powerButtonsStatus[i] = status[i];
    QVERIFY(!PowerExchange::checkAnswer(QJsonValue(answer), s.solvingFor));
    PowerExchange::fillResultSlots(s, answer);
    QCOMPARE(texts(s.sampleSizeResults), samples);
    QCOMPARE(texts(s.powerResults), nominal);
    QCOMPARE(texts(s.nominalPowers), actual);
    for (const auto& v : s.sampleSizeResults)
        QVERIFY(!v.isNumber()); // solving for sample size every entry is kept as text
}

void ResultSlotsTest::otherSolvingForLeavesSlotsAlone() {
    SorvexAppDelegate s;
    s.setLaunchValues();
    s.sampleSizeResults[0] = DesignValue("10");
    s.powerResults[1] = "0.90";
    PowerExchange::fillResultSlots(s, QJsonArray{result(57, 0.8)});
    QCOMPARE(texts(s.sampleSizeResults), (QStringList{"10", "", "", ""}));
    QCOMPARE(texts(s.powerResults), (QStringList{"", "0.90", "", ""}));
    QCOMPARE(texts(s.nominalPowers), (QStringList{"", "", "", ""}));
}

void ResultSlotsTest::answersThatAreNotResults_data() {
    QTest::addColumn<QString>("solvingFor");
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
    QTest::newRow("second result broken")
        << "Power" << QByteArray(R"([{"totalSampleSize":57,"actualPower":0.8},{"actualPower":true}])")
        << false;
}

void ResultSlotsTest::answersThatAreNotResults() {
    QFETCH(QString, solvingFor);
    QFETCH(QByteArray, json);
    QFETCH(bool, used);
    const QJsonDocument d = QJsonDocument::fromJson(json);
    const QJsonValue value = d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
    const auto error = PowerExchange::checkAnswer(value, solvingFor);
    QCOMPARE(!error, used);
    if (error) {
        QCOMPARE(error->code(), int(tk::URLError::CannotParseResponse));
        QVERIFY(!error->localizedDescription().isEmpty());
    }
    QVERIFY(PowerExchange::checkAnswer(std::nullopt, solvingFor)); // an empty body answers nothing
}

void ResultSlotsTest::request() {
    QCOMPARE(PowerExchange::servicePath("Power"), QStringLiteral("/power/power"));
    QCOMPARE(PowerExchange::servicePath("Sample Size"), QStringLiteral("/power/samplesize"));
    QVERIFY(PowerExchange::servicePath("").isNull());
    QCOMPARE(PowerExchange::pathLogLine("Power"), QStringLiteral("POWER IT IS"));
    QCOMPARE(PowerExchange::pathLogLine("Sample Size"), QStringLiteral("SAMPLE SIZE IT IS"));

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
