// The power curve of the results screen against the power server's own answers: its points for the same
// sizes, its range at both edges, the lines under it, and a failed request. The curve is asked of the
// built-in power server over HTTP, as the screen asks it.
#include "AppFixture.h"
#include "CalculatedDesigns.h"

#include "results/PowerCurve.h"
#include "results/ResultsExport.h"
#include "service/PowerCurveRequest.h"
#include "service/PowerServiceEndpoint.h"

#include "PowerLimits.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// The calculated design given to the curve, as the results screen gives it.
void setDesign(PowerCurve& curve, const StudyPlan& s) {
    curve.setDesign(PowerCurveRequest::designFromPlan(s), *s.lastDocument, ResultsExport::resultRows(s),
                    s.resultsSolvedFor == SolvingFor::SampleSize);
}

// The curve of the calculated design, asked of the running power service.
void askCurve(PowerCurve& curve, const SorvexAppDelegate& s) {
    setDesign(curve, s);
    curve.request();
    QTRY_VERIFY_WITH_TIMEOUT(!curve.isWaiting(), 20000);
}

// The server's own answer for one smallest group size of the document.
QJsonObject serverAnswer(const QJsonObject& document, qint64 n) {
    const QByteArray body = PowerCurveRequest::requestBody(document, {n});
    const auto answer =
        sorvex::power::PowerService::answer(sorvex::power::SolveFor::Power, body.toStdString());
    return QJsonDocument::fromJson(QByteArray::fromStdString(answer.body)).array().first().toObject();
}

} // namespace

class PowerCurveTest : public QObject {
    Q_OBJECT
private slots:
    void pointsAreTheServersAnswers_data();
    void pointsAreTheServersAnswers();
    void rangeStopsAtTheTableWhenTheFirstPointIsAlreadySaturated();
    void rangeStaysWithinTheServersLimitForALargeSampleSize();
    void linesDescribeEachRow();
    void failedRequestLeavesTheCurveUnavailable();
};

void PowerCurveTest::pointsAreTheServersAnswers_data() {
    QTest::addColumn<CalculatedDesign>("design");
    QTest::newRow("worked example, power") << workedExample();
    QTest::newRow("worked example, sample size") << solvingForSampleSize(workedExample(), {0, 2});
    QTest::newRow("six groups, power") << sixGroups();
    QTest::newRow("six groups, sample size") << solvingForSampleSize(sixGroups(), {0, 1, 3});
}

void PowerCurveTest::pointsAreTheServersAnswers() {
    QFETCH(CalculatedDesign, design);
    AppFixture f;
    f.start();
    const QJsonArray table = calculate(f.state(), design);
    PowerCurve curve;
    askCurve(curve, f.state());
    QVERIFY(curve.isShown());

    const QJsonObject document = *f.state().lastDocument;
    const qint64 relativeTotal = f.state().relativeTotal();
    const auto& points = curve.points();
    QVERIFY(points.size() >= qMin<qsizetype>(40, curve.requestedGroupSizes().size() * 2 / 3));
    for (const auto& point : points) {
        const QJsonObject answer = serverAnswer(document, point.total / relativeTotal);
        QCOMPARE(point.total, answer.value("totalSampleSize").toInteger());
        QCOMPARE(point.power, answer.value("actualPower").toDouble());
    }
    // The curve starts at the smallest possible total and ends at 1.5 times the table's largest total, or
    // at the first power above 0.999, but not before the table's largest total.
    const qint64 smallestN = (qint64(design.means.size()) + 1 + relativeTotal - 1) / relativeTotal;
    QCOMPARE(points.first().total, qMax<qint64>(1, smallestN) * relativeTotal);
    qint64 largest = 0;
    for (const QJsonValue& v : table)
        largest = qMax(largest, v.toObject().value("totalSampleSize").toInteger());
    QVERIFY(points.last().total >= largest);
    QVERIFY(points.last().total <= largest * 3 / 2);
    for (qsizetype i = 0; i + 1 < points.size(); ++i)
        if (points[i].total >= largest) QVERIFY2(points[i].power <= 0.999, qPrintable(QString::number(i)));
    QVERIFY(points.last().power > 0.999 ||
            points.last().total / relativeTotal == largest / relativeTotal * 3 / 2);

    // Every row of the table is a point of the curve, with the power the table shows.
    QCOMPARE(curve.rows().size(), table.size());
    for (const ResultRow& row : curve.rows()) {
        const auto at =
            std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.total == row.total; });
        QVERIFY(at != points.end());
        QCOMPARE(at->power, row.power);
    }
    QCOMPARE(curve.targets().size(), design.nominalPowerSlots.size());
}

void PowerCurveTest::rangeStopsAtTheTableWhenTheFirstPointIsAlreadySaturated() {
    // Two groups far apart: already the smallest total (4: df2 = 2) has a power of 1 in double
    // precision. The curve is still drawn to the table's total, 6.
    AppFixture f;
    f.start();
    calculate(f.state(), {{"0", "100"}, "1", {"1", "1"}, {"3"}, {}});
    PowerCurve curve;
    askCurve(curve, f.state());
    QVERIFY(curve.isShown());
    QCOMPARE(curve.requestedGroupSizes(), (QVector<qint64>{2, 3, 4}));
    QCOMPARE(curve.points().size(), 2);
    QCOMPARE(curve.points()[0].total, 4);
    QVERIFY(curve.points()[0].power > 0.999);
    QCOMPARE(curve.points()[1].total, 6);
}

void PowerCurveTest::rangeStaysWithinTheServersLimitForALargeSampleSize() {
    // A tiny difference of means needs a total of about 7.8e8 for a power of 0.80: 1.5 times that is
    // beyond the server's limit of 1e9, so the curve ends at the limit.
    AppFixture f;
    f.start();
    const QJsonArray table = calculate(f.state(), {{"0", "0.0002"}, "1", {"1", "1"}, {}, {0}});
    const qint64 tableTotal = table.first().toObject().value("totalSampleSize").toInteger();
    QVERIFY(tableTotal > 700'000'000 && tableTotal < 900'000'000);
    PowerCurve curve;
    askCurve(curve, f.state());
    QVERIFY(curve.isShown());
    const qint64 limit = sorvex::power::PowerLimits::maxTotalSampleSize;
    QCOMPARE(curve.requestedGroupSizes().last() * 2, limit);
    QVERIFY(curve.points().size() >= 40);
    QVERIFY(curve.points().last().total <= limit);
    QVERIFY(curve.points().last().total > tableTotal);
}

void PowerCurveTest::linesDescribeEachRow() {
    AppFixture f;
    f.start();
    calculate(f.state(), workedExample());
    PowerCurve curve;
    setDesign(curve, f.state());
    // The worked example's powers from the server: 0.9318... at 40 and 0.9992... at 80.
    QCOMPARE(curve.rowLines(), (QStringList{"N = 40: 10, 10, 20 per group, power 0.932",
                                            "N = 80: 20, 20, 40 per group, power 0.999"}));
    // sqrt((1/4 * 1.875^2 + 1/4 * 0.375^2 + 2/4 * 1.125^2) / 4) = 0.6219
    QCOMPARE(curve.effectSizeLineText(),
             QStringLiteral("Cohen's f = 0.622 with the group weights 1/4, 1/4, 2/4"));

    calculate(f.state(), solvingForSampleSize(sixGroups(), {0}));
    setDesign(curve, f.state());
    const ResultRow row = curve.rows().value(0);
    const qint64 n = row.total / 10;
    QCOMPARE(curve.rowLines().value(0),
             QStringLiteral("N = %1: %2, %3, %2, %3, %2, %4 per group, power %5 (target 0.80)")
                 .arg(row.total)
                 .arg(n)
                 .arg(2 * n)
                 .arg(3 * n)
                 .arg(QString::number(row.power, 'f', 3)));

    QCOMPARE(powerText(0.99951), QStringLiteral("above 0.999"));
    QCOMPARE(powerText(1.0), QStringLiteral("1.000"));
    QCOMPARE(targetText("0.8"), QStringLiteral("0.80"));
    QCOMPARE(targetText("0.975"), QStringLiteral("0.975"));
}

void PowerCurveTest::failedRequestLeavesTheCurveUnavailable() {
    AppFixture f;
    f.start();
    calculate(f.state(), workedExample());
    PowerServiceEndpoint::current()->setBaseAddress("http://127.0.0.1:1");
    PowerCurve curve;
    askCurve(curve, f.state());
    QVERIFY(curve.isUnavailable());
    QVERIFY(curve.points().isEmpty());
    QVERIFY(curve.png().isEmpty());
    QCOMPARE(curve.summary(), QStringLiteral("Power curve not available"));
    // The lines come from the table, not from the curve: they stay.
    QCOMPARE(curve.rowLines().size(), 2);

    // An answer that is not the curve's (too few results) does not pass for one either.
    PowerCurve wrong;
    setDesign(wrong, f.state());
    wrong.answered(QJsonValue(QJsonArray{QJsonObject{{"totalSampleSize", 4}, {"actualPower", 0.1}}}));
    QVERIFY(wrong.isUnavailable());
}

QTEST_MAIN(PowerCurveTest)
#include "tst_power_curve.moc"
