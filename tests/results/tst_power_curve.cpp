// SPDX-License-Identifier: GPL-3.0-or-later
// The power curve of the results screen against the power server's own answers: its points for the same
// sizes, its range at both edges, the lines under it, and a failed request. The curve is asked of the
// built-in power server over HTTP, as the screen asks it.
#include "AppFixture.h"
#include "CalculatedDesigns.h"
#include "UiDriver.h"

#include "results/PowerCurve.h"
#include "results/PowerCurvePainter.h"
#include "results/ResultsExport.h"
#include "service/PowerCurveRequest.h"
#include "service/PowerServiceEndpoint.h"

#include "server/core/PowerLimits.h"
#include "server/service/PowerCurvePoints.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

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
    void wideRangeIsDrawnOnALogarithmicAxis();
    void labelsKeepClearOfEachOther_data();
    void labelsKeepClearOfEachOther();
    void pictureIsTwiceTheSizeWithTheDesignUnderIt();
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
    // The points `sorvex-power --curve` prints for the document are the ones drawn.
    const auto printed =
        sorvex::power::powerCurvePoints(QJsonDocument(document).toJson(QJsonDocument::Compact).toStdString());
    QCOMPARE(qsizetype(printed.size()), points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        QCOMPARE(points[i].total, printed[size_t(i)].total);
        QCOMPARE(points[i].power, printed[size_t(i)].power);
    }
    // The curve starts at the smallest possible total and ends at 1.5 times the table's largest total, or
    // at the first power above 0.999, but not before the table's largest total. Solving for power with every
    // row below 0.8, the total that reaches 0.8 counts as the table's largest.
    const qint64 smallestN = (qint64(design.means.size()) + 1 + relativeTotal - 1) / relativeTotal;
    QCOMPARE(points.first().total, qMax<qint64>(1, smallestN) * relativeTotal);
    qint64 largest = 0;
    bool belowReached = design.nominalPowerSlots.isEmpty();
    for (const QJsonValue& v : table) {
        largest = qMax(largest, v.toObject().value("totalSampleSize").toInteger());
        belowReached = belowReached && v.toObject().value("actualPower").toDouble() < 0.8;
    }
    QCOMPARE(curve.reachedTotal() > 0, belowReached);
    if (belowReached) {
        QVERIFY(curve.reachedTotal() > largest);
        largest = curve.reachedTotal();
        const auto at = std::find_if(points.begin(), points.end(),
                                     [&](const auto& p) { return p.total == curve.reachedTotal(); });
        QVERIFY(at != points.end() && at->power >= 0.8);
        QVERIFY(at == points.begin() || (at - 1)->power < 0.8);
    }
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
    // The worked example's powers from the server: 0.9322... at 40 and 0.9992... at 80.
    QCOMPARE(curve.rowLines(), (QStringList{"N = 40: 10, 10, 20 per group, power 0.932",
                                            "N = 80: 20, 20, 40 per group, power 0.999"}));
    // sqrt((1/4 * 1.875^2 + 1/4 * 0.375^2 + 2/4 * 1.125^2) / 4) = 0.6219
    QCOMPARE(curve.effectSizeLineText(),
             QStringLiteral("Cohen's f = 0.622 with the group weights 1/4, 1/4, 2/4"));

    calculate(f.state(), solvingForSampleSize(sixGroups(), {0}));
    setDesign(curve, f.state());
    const ResultRow row = curve.rows().value(0);
    const qint64 n = row.total / 10;
    // The power with the table's digits, cut and not rounded (0.8026... reads 0.802 in both), and the
    // target as the table names it.
    const QString tablePower = f.state().results[0]->actualPower.text.left(5);
    QCOMPARE(tablePower, QString::number(row.power).left(5));
    QCOMPARE(curve.rowLines().value(0),
             QStringLiteral("N = %1: %2, %3, %2, %3, %2, %4 per group, power %5 (target %6)")
                 .arg(row.total)
                 .arg(n)
                 .arg(2 * n)
                 .arg(3 * n)
                 .arg(tablePower, targetText(f.state().results[0]->target->text)));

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
    wrong.answered(PowerCurveRequest::pointsFromAnswer(
        QJsonValue(QJsonArray{QJsonObject{{"totalSampleSize", 4}, {"actualPower", 0.1}}}),
        wrong.requestedGroupSizes().size()));
    QVERIFY(wrong.isUnavailable());
}

// Totals from 11 to 11,000: on a linear axis all but the last points crowd into the first pixels and the
// curve rises as a vertical line. On the logarithmic axis the decades get equal room.
void PowerCurveTest::wideRangeIsDrawnOnALogarithmicAxis() {
    AppFixture f;
    f.start();
    calculate(f.state(), wideRange());
    PowerCurve curve;
    askCurve(curve, f.state());
    QVERIFY(curve.isShown());
    QCOMPARE(curve.rows().first().total, 11);
    QCOMPARE(curve.rows().last().total, 11000);
    const QSizeF size(368, 210);
    const PowerCurvePainter::Layout l = PowerCurvePainter::layout(curve, size);
    QVERIFY(l.x.logarithmic);
    QCOMPARE(l.x.from, 10.0);
    QVERIFY(l.x.to >= double(curve.points().last().total));
    for (double decade : {100.0, 1000.0, 10000.0})
        QVERIFY2(l.x.ticks.contains(decade), qPrintable(QString::number(decade)));
    // Equal room for each decade: 100 to 1000 as wide as 1000 to 10000.
    const qreal decadeWidth = l.at(1000, 0).x() - l.at(100, 0).x();
    QVERIFY(decadeWidth > l.plot.width() / 5);
    QCOMPARE(qRound(l.at(10000, 0).x() - l.at(1000, 0).x()), qRound(decadeWidth));
    // The curve's points spread over the plot rather than into a vertical line at its left.
    int leftFifth = 0;
    for (const auto& point : curve.points())
        leftFifth += l.at(double(point.total), 0).x() < l.plot.left() + l.plot.width() / 5;
    QVERIFY2(leftFifth < curve.points().size() / 3, qPrintable(QString::number(leftFifth)));

    // Relative sizes 1 and 10 with smallest sizes 3 and 1000 (totals 33 and 11,000): the points are spread
    // evenly along the logarithmic axis, so neighbours differ by at most a fixed ratio (1.09 here; 1.071
    // reaches 1.5 times the range in 90 sizes), except where whole group sizes cannot be closer (n and n +
    // 1). The curve passes through the table's points, and `sorvex-power --curve` computes the same points.
    CalculatedDesign spread = wideRange();
    spread.smallestGroupSizes = {"3", "1000"};
    calculate(f.state(), spread);
    PowerCurve logCurve;
    askCurve(logCurve, f.state());
    QVERIFY(logCurve.isShown());
    QVERIFY(PowerCurvePainter::layout(logCurve, size).x.logarithmic);
    const auto& points = logCurve.points();
    double widest = 1;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const qint64 a = points[i - 1].total, b = points[i].total;
        QVERIFY(b > a);
        if (b - a == 11) continue; // consecutive group sizes
        widest = std::max(widest, double(b) / double(a));
    }
    QVERIFY2(widest <= 1.09, qPrintable(QString::number(widest)));
    for (qint64 tableTotal : {qint64(33), qint64(11000)})
        QVERIFY(std::any_of(points.begin(), points.end(),
                            [tableTotal](const auto& p) { return p.total == tableTotal; }));
    const std::vector<sorvex::power::CurvePoint> printed =
        sorvex::power::powerCurvePoints(QJsonDocument(*f.state().lastDocument).toJson().toStdString());
    QCOMPARE(qsizetype(printed.size()), points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        QCOMPARE(printed[size_t(i)].total, points[i].total);
        QCOMPARE(printed[size_t(i)].power, points[i].power);
    }

    // A table within 1.5 decades keeps the linear axis from 0.
    calculate(f.state(), workedExample());
    PowerCurve narrow;
    askCurve(narrow, f.state());
    QVERIFY(!PowerCurvePainter::layout(narrow, size).x.logarithmic);
    QCOMPARE(PowerCurvePainter::layout(narrow, size).x.from, 0.0);
}

void PowerCurveTest::labelsKeepClearOfEachOther_data() {
    QTest::addColumn<CalculatedDesign>("design");
    QTest::addColumn<QSizeF>("size");
    const QSizeF narrow(368, 210), wide(780, 430);
    QTest::newRow("worked example") << workedExample() << narrow;
    QTest::newRow("study c, totals 11 to 11,000") << wideRange() << narrow;
    QTest::newRow("study c, wide") << wideRange() << wide;
    QTest::newRow("all four nominal powers") << solvingForSampleSize(sixGroups(), {0, 1, 2, 3}) << narrow;
    QTest::newRow("all four nominal powers, wide") << solvingForSampleSize(sixGroups(), {0, 1, 2, 3}) << wide;
    // The report's curve across an A4 page at its least height: the dashed lines a few points apart.
    QTest::newRow("all four nominal powers, report")
        << solvingForSampleSize(sixGroups(), {0, 1, 2, 3}) << QSizeF(523, 120);
    QTest::newRow("seven groups 1,1,1,2,2,3,3") << CalculatedDesign{{"0", "0", "1", "1", "2", "2", "3"},
                                                                    "9",
                                                                    {"1", "1", "1", "2", "2", "3", "3"},
                                                                    {},
                                                                    {0, 1, 2, 3}}
                                                << narrow;
}

// Every text the curve draws (ticks, axis titles, the nominal powers' labels and the rows' totals) keeps
// clear of every other; the nominal powers are labelled at the right end, and no dashed line runs through
// a label.
void PowerCurveTest::labelsKeepClearOfEachOther() {
    QFETCH(CalculatedDesign, design);
    QFETCH(QSizeF, size);
    AppFixture f;
    f.start();
    calculate(f.state(), design);
    PowerCurve curve;
    askCurve(curve, f.state());
    QVERIFY(curve.isShown());
    QImage image(size.toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QVector<PowerCurvePainter::DrawnText> drawn = PowerCurvePainter::paint(painter, curve, size);
    painter.end();
    image.save(UiDriver::outputDir() + "/curve-labels-" + QString(QTest::currentDataTag()).replace(' ', '-') +
               ".png");
    const auto describe = [](const PowerCurvePainter::DrawnText& d) {
        return QStringLiteral("\"%1\" at (%2,%3 %4x%5)")
            .arg(d.text)
            .arg(d.rect.x())
            .arg(d.rect.y())
            .arg(d.rect.width())
            .arg(d.rect.height());
    };
    const QRectF inside(QPointF(0, 0), size);
    int rows = 0, targets = 0;
    const PowerCurvePainter::Layout l = PowerCurvePainter::layout(curve, size);
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        QVERIFY2(inside.contains(drawn[i].rect), qPrintable(describe(drawn[i])));
        for (qsizetype j = i + 1; j < drawn.size(); ++j)
            QVERIFY2(!drawn[i].rect.intersects(drawn[j].rect),
                     qPrintable(describe(drawn[i]) + " over " + describe(drawn[j])));
        rows += drawn[i].kind == PowerCurvePainter::DrawnText::Kind::Row;
        if (drawn[i].kind == PowerCurvePainter::DrawnText::Kind::Target) {
            ++targets;
            QVERIFY2(drawn[i].rect.right() >= l.plot.right() - 4, qPrintable(describe(drawn[i])));
        }
        for (const ResultRow& target : curve.targets()) {
            const qreal y = l.at(l.x.from, target.targetPower).y();
            QVERIFY2(!drawn[i].rect.intersects(QRectF(l.plot.left(), y - 0.6, l.plot.width(), 1.2)),
                     qPrintable(describe(drawn[i]) + " on the line of " + target.target));
        }
    }
    QCOMPARE(rows, curve.rows().size());
    QCOMPARE(targets, curve.targets().size());
}

// The picture that is sent and saved: twice the size the screen draws, the curve the same as on the
// screen, and the design written under it.
void PowerCurveTest::pictureIsTwiceTheSizeWithTheDesignUnderIt() {
    AppFixture f;
    f.start();
    calculate(f.state(), workedExample());
    PowerCurve curve;
    askCurve(curve, f.state());
    const QSizeF size(368, 210);
    const QStringList lines = designLines(*PowerCurveRequest::designFromPlan(f.state()));
    QCOMPARE(lines, (QStringList{"Type I error rate (alpha) 0.05", "3 groups with relative sizes 1, 1, 2",
                                 "Means 0, 1.5, 3; common variance 4"}));
    const QImage bare = PowerCurvePainter::picture(curve, size, {});
    QCOMPARE(bare.size(), QSize(736, 420));
    const QImage described = PowerCurvePainter::picture(curve, size, lines);
    QCOMPARE(described.width(), 736);
    QVERIFY(described.height() > 420 + 2 * 3 * 12);
    // The curve is the same picture in both; the text is below it.
    QCOMPARE(described.copy(0, 0, 736, 420), bare);
    int inked = 0;
    for (int y = 420; y < described.height(); ++y)
        for (int x = 0; x < described.width(); ++x)
            inked += qGray(described.pixel(x, y)) < 128;
    QVERIFY(inked > 500);
    curve.setDrawnSize(size);
    QCOMPARE(QImage::fromData(curve.png(), "PNG").convertToFormat(described.format()), described);
}

QTEST_MAIN(PowerCurveTest)
#include "tst_power_curve.moc"
