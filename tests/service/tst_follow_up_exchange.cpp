// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the power service's further answers into the rows' result records: what a service may send
// that is not an answer for these rows (another count, another row's total, a pair out of order, a power
// above 1, a missing target) is refused and leaves the records as they were; the all-pairs total may be
// null ("no total within the limit").
#include "service/FollowUpExchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Two rows of a three-group design, totals 40 and 80.
QVector<ResultRecord> twoRows() {
    QVector<ResultRecord> records(2);
    records[0].slot = 0;
    records[0].total = WrittenNumber::fromNumber(40);
    // Slot 2 follows slot 0, so a record's place in the list and its slot differ here. The second
    // answer in a list belongs to this record, at index 1, and carries its total of 80.
    records[1].slot = 2;
    records[1].total = WrittenNumber::fromNumber(80);
    return records;
}

// For list texts only: array() gives an empty array when the document holds an object or failed to
// parse, which would hide what was really sent.
std::optional<QJsonValue> json(const char* text) {
    return QJsonDocument::fromJson(text).array();
}

// The totals stand in the order of twoRows(). The refusal cases derive their answers from this
// text by replacing fragments such as "80," or 0.51, so those must stay spelled exactly so and
// occur once; a replacement that finds nothing leaves a valid answer.
const char* sensitivity40and80 = R"([
    {"totalSampleSize":40,"targetPower":0.8,"effectSizeF":0.51,"meanDifferenceScale":0.82},
    {"totalSampleSize":80,"targetPower":0.8,"effectSizeF":0.35,"meanDifferenceScale":0.57}])";

// Builds one row's object, which callers join into a list. totalAndMore is spliced in as raw
// members without braces or outer commas. The default list holds the 3 * 2 / 2 = 3 pairs of three
// groups, in the order 1-2, 1-3, 2-3.
QByteArray pairs(const char* totalAndMore, const char* list = R"([{"groups":[1,2],"power":0.2},
    {"groups":[1,3],"power":0.9},{"groups":[2,3],"power":0.3}])") {
    return QByteArray(R"({"comparisonAlpha":0.0166,)") + totalAndMore + R"(,"pairs":)" + list + "}";
}

} // namespace

class FollowUpExchangeTest : public QObject {
    Q_OBJECT
private slots:
    void sensitivityIsReadIntoItsRows() {
        QVector<ResultRecord> records = twoRows();
        QVERIFY(FollowUpExchange::readSensitivity(records, json(sensitivity40and80)));
        QCOMPARE(records[0].sensitivity->effectSizeF, 0.51);
        QCOMPARE(records[1].sensitivity->meanDifferenceScale, 0.57);
        QCOMPARE(records[1].sensitivity->targetPower, 0.8);
        // Reading one kind of answer leaves the other kind's result unset.
        QVERIFY(!records[0].pairwise);
    }

    void answersNotForTheseRowsAreRefused_data() {
        QTest::addColumn<QByteArray>("answer");
        // Chooses the reader under test; sampleSize is handed to readPairwise alone, so its value
        // has no effect in the sensitivity cases.
        QTest::addColumn<bool>("pairwise");
        QTest::addColumn<bool>("sampleSize");
        QTest::newRow("sensitivity: not a list") << QByteArray(R"({"error":"x"})") << false << false;
        QTest::newRow("sensitivity: one result for two rows")
            << QByteArray(
                   R"([{"totalSampleSize":40,"targetPower":0.8,"effectSizeF":0.5,"meanDifferenceScale":0.8}])")
            << false << false;
        QTest::newRow("sensitivity: another row's total")
            << QByteArray(sensitivity40and80).replace("80,", "88,") << false << false;
        QTest::newRow("sensitivity: f as text")
            << QByteArray(sensitivity40and80).replace("0.51", "\"0.51\"") << false << false;
        QTest::newRow("sensitivity: negative scale")
            << QByteArray(sensitivity40and80).replace("0.57", "-0.57") << false << false;
        // The target 0.8 occurs in both results, so the fragment runs on to effectSizeF 0.35 to
        // change the second one only.
        QTest::newRow("sensitivity: target above 1")
            << QByteArray(sensitivity40and80)
                   .replace("\"targetPower\":0.8,\"effectSizeF\":0.35",
                            "\"targetPower\":1.8,\"effectSizeF\":0.35")
            << false << false;
        QTest::newRow("pairwise: two pairs of three")
            << "[" + pairs(R"("totalSampleSize":40)") + "," +
                   pairs(R"("totalSampleSize":80)",
                         R"([{"groups":[1,2],"power":0.2},{"groups":[1,3],"power":0.9}])") +
                   "]"
            << true << false;
        QTest::newRow("pairwise: pairs out of order")
            << "[" + pairs(R"("totalSampleSize":40)") + "," +
                   pairs(R"("totalSampleSize":80)", R"([{"groups":[1,3],"power":0.2},
                   {"groups":[1,2],"power":0.9},{"groups":[2,3],"power":0.3}])") +
                   "]"
            << true << false;
        // The replacement acts on the second object alone: its pair 1-3 goes from 0.9 to 1.5,
        // while the first row's answer stays valid.
        QTest::newRow("pairwise: a power above 1")
            << "[" + pairs(R"("totalSampleSize":40)") + "," +
                   pairs(R"("totalSampleSize":80)").replace("0.9", "1.5") + "]"
            << true << false;
        QTest::newRow("pairwise, sample size: no target")
            << "[" + pairs(R"("totalSampleSize":40,"allPairsTotalSampleSize":152)") + "," +
                   pairs(R"("totalSampleSize":80,"targetPower":0.9,"allPairsTotalSampleSize":236)") + "]"
            << true << true;
        QTest::newRow("pairwise, sample size: a total that is no whole number")
            << "[" + pairs(R"("totalSampleSize":40,"targetPower":0.8,"allPairsTotalSampleSize":152.5)") +
                   "," + pairs(R"("totalSampleSize":80,"targetPower":0.9,"allPairsTotalSampleSize":236)") +
                   "]"
            << true << true;
    }
    void answersNotForTheseRowsAreRefused() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, pairwise);
        QFETCH(bool, sampleSize);
        QVector<ResultRecord> records = twoRows();
        const QJsonDocument doc = QJsonDocument::fromJson(answer);
        // A typing slip in a case's text would otherwise be refused for being unreadable, and the
        // case would pass without testing its own rule.
        QVERIFY(!doc.isNull());
        // Keeps an object as an object, so that the "not a list" case reaches the reader
        // unchanged.
        const std::optional<QJsonValue> value =
            doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
        QVERIFY(pairwise ? !FollowUpExchange::readPairwise(records, 3, sampleSize, value)
                         : !FollowUpExchange::readSensitivity(records, value));
        // In several cases the first result is good and the second bad, so this also catches a
        // reader that fills the first record before it refuses.
        QCOMPARE(records, twoRows());
        // No answer at all is refused too.
        QVERIFY(!FollowUpExchange::readSensitivity(records, std::nullopt));
    }

    void allPairsTotalMayBeNull() {
        QVector<ResultRecord> records = twoRows();
        const QByteArray answer =
            "[" + pairs(R"("totalSampleSize":40,"targetPower":0.8,"allPairsTotalSampleSize":null)") + "," +
            pairs(R"("totalSampleSize":80,"targetPower":0.9,"allPairsTotalSampleSize":236)") + "]";
        // The 3 is the number of groups, which calls for three pairs in each row.
        QVERIFY(FollowUpExchange::readPairwise(records, 3, true, QJsonDocument::fromJson(answer).array()));
        // Null is accepted and read as an empty optional, unlike the fractional 152.5 above, which
        // refuses the whole answer.
        QVERIFY(!records[0].pairwise->allPairsTotal);
        QCOMPARE(records[1].pairwise->allPairsTotal, std::optional<qint64>(236));
        QCOMPARE(records[1].pairwise->targetPower, std::optional<double>(0.9));
        QCOMPARE(records[0].pairwise->pairs.size(), 3);
        QCOMPARE(records[0].pairwise->pairs[2], (PairPower{2, 3, 0.3}));
    }
};

QTEST_GUILESS_MAIN(FollowUpExchangeTest)
#include "tst_follow_up_exchange.moc"
