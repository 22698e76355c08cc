// SPDX-License-Identifier: GPL-3.0-or-later
// Welch's test in the real QML window: a variance for each group chosen and typed in the means and
// variance step, the document a service receives, a service that does not know the test refusing it,
// and the built-in power server's answer on the results screen with its lines and warning. Then the
// alerts of refusals by the kind of service and the warning's rule, as tables.
#include "AppFixture.h"
#include "DesignWindow.h"
#include "FaultServer.h"
#include "PowerProgram.h"
#include "UiDriver.h"

#include "results/PowerCurve.h"
#include "results/ResultsExport.h"
#include "results/SorvexPowerResultViewController.h"
#include "results/TestNames.h"
#include "service/PowerCurveRequest.h"
#include "service/PowerExchange.h"
#include "service/PowerServiceEndpoint.h"
#include "state/StudyPlan.h"

#include "toolkit/AlertView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

namespace {

// Three groups of relative sizes 1, 2, 3 solving for power at a smallest group size of 10, alpha 0.05;
// the means and variances are left to the step's screen.
bool showDesignWithoutMeans(AppFixture& f) {
    StudyPlan& s = f.state();
    s.solvingFor = SolvingFor::Power;
    s.alpha = WrittenNumber::fromText(QStringLiteral("0.05"));
    s.groupCount = 3;
    s.relativeSizes[1] = 2;
    s.relativeSizes[2] = 3;
    s.relativeSizesEntered = true;
    s.smallestGroupSizes[0] = WrittenNumber::fromText(QStringLiteral("10"));
    s.smallestGroupSizesEntered = true;
    UiDriver& ui = f.ui();
    return showOverviewAgain(ui);
}

QStringList values(const QJsonValue& list) {
    QStringList out;
    for (const QJsonValue& e : list.toArray()) {
        out << e[QStringLiteral("value")].toString();
        if (e[QStringLiteral("idx")].toString() != QStringLiteral("0")) out << QStringLiteral("<idx>");
    }
    return out;
}

constexpr int meansRow = 5;
const QString meansScreen = QStringLiteral("designMeansAndVariance");

} // namespace

class WelchUiTest : public QObject {
    Q_OBJECT
private slots:
    void welchDesignThroughTheWindow();
    void tenGroupsFitAndScroll();
    void refusalAlerts_data();
    void refusalAlerts();
    void typeIErrorWarning_data();
    void typeIErrorWarning();
    void ownTypeIErrorLine();
};

void WelchUiTest::welchDesignThroughTheWindow() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    QVERIFY(showDesignWithoutMeans(f));

    // One variance for all groups first, as the step opens.
    QVERIFY(openRow(ui, meansRow, meansScreen));
    QVERIFY(ui.isShown("varianceGroup1"));
    QVERIFY(!ui.isShown("groupVariance1"));
    QQuickItem* same = ui.find("varianceModelControlSegment0");
    QVERIFY(same && same->property("checked").toBool());
    QCOMPARE(QAccessible::queryAccessibleInterface(same)->role(), QAccessible::RadioButton);
    QVERIFY(ui.type("meanGroup1", "0"));
    QVERIFY(ui.type("meanGroup2", "1"));
    QVERIFY(ui.type("meanGroup3", "2"));
    QVERIFY(ui.type("varianceGroup1", "4"));

    // A variance for each group, chosen from the keyboard: the shared field goes, one per group comes.
    ui.find("varianceModelControlSegment1")->forceActiveFocus(Qt::TabFocusReason);
    ui.key(Qt::Key_Space);
    ui.settle();
    QVERIFY(ui.find("varianceModelControlSegment1")->property("checked").toBool());
    QVERIFY(!ui.isShown("varianceGroup1"));
    QVERIFY(!ui.isShown("varianceLabel"));
    for (int g = 1; g <= 3; ++g)
        QVERIFY(ui.isShown(QStringLiteral("groupVariance%1").arg(g)));
    QVERIFY(!ui.isShown("groupVariance4"));
    QCOMPARE(QAccessible::queryAccessibleInterface(ui.find("groupVariance2"))->text(QAccessible::Name),
             QStringLiteral("Variance of group 2"));
    QVERIFY(ui.type("groupVariance1", "1"));
    QVERIFY(ui.type("groupVariance2", "4,0")); // a comma, as the other fields take it
    QVERIFY(ui.type("groupVariance3", "-9"));  // no minus in a variance
    QCOMPARE(ui.text("groupVariance3"), QStringLiteral("9"));
    ui.screenshot("welch-step-variance-for-each-group");

    // Back to one variance and again to one per group: both kinds keep what was typed.
    QVERIFY(ui.click("varianceModelControlSegment0"));
    QCOMPARE(ui.text("varianceGroup1"), QStringLiteral("4"));
    QVERIFY(ui.click("varianceModelControlSegment1"));
    QCOMPARE(ui.text("groupVariance2"), QStringLiteral("4,0"));
    QVERIFY(back(ui));
    StudyPlan& s = f.state();
    QCOMPARE(s.test, TestKind::Welch);
    QCOMPARE(s.variance.text, QStringLiteral("4"));
    QCOMPARE(s.groupVariances[1].text, QStringLiteral("4,0"));
    QCOMPARE(ui.text(QStringLiteral("designTableCell0_%1Detail").arg(meansRow)),
             QStringLiteral("Welch's test"));
    ui.screenshot("welch-overview");

    // The step left with one variance again: the classic test, the per-group values kept for later.
    QVERIFY(openRow(ui, meansRow, meansScreen));
    QVERIFY(ui.click("varianceModelControlSegment0"));
    QVERIFY(back(ui));
    QCOMPARE(s.test, TestKind::ClassicF);
    QCOMPARE(s.groupVariances[2].text, QStringLiteral("9"));
    QCOMPARE(ui.text(QStringLiteral("designTableCell0_%1Detail").arg(meansRow)), QStringLiteral("Complete"));
    QVERIFY(openRow(ui, meansRow, meansScreen));
    QVERIFY(ui.click("varianceModelControlSegment1"));
    QCOMPARE(ui.text("groupVariance3"), QStringLiteral("9"));
    QVERIFY(back(ui));
    QCOMPARE(s.test, TestKind::Welch);

    // A service that does not know the test refuses the document, whatever its status and body say, or
    // answers with another test; the classic test is never asked for in its place.
    PowerServiceEndpoint* service = f.session().powerService();
    const QString builtIn = service->baseAddress();
    const QList<QPair<QByteArray, QString>> refusals = {
        {FaultServer::http(400, "application/json", R"({"error": "unknown test type"})"),
         PowerExchange::testNotComputedAlert(TestKind::Welch).message +
             "\nThe service said: unknown test type"},
        {FaultServer::http(422, "text/plain", "Unprocessable"),
         PowerExchange::testNotComputedAlert(TestKind::Welch).message},
        // Answered, but with the classic test's powers: not shown as Welch's.
        {FaultServer::http(200, "application/json",
                           R"([{"test":{"type":"UNIREP"},"totalSampleSize":60,"actualPower":0.9}])"),
         PowerExchange::testNotComputedAlert(TestKind::Welch).message}};
    int refusal = 0;
    for (const auto& [answer, message] : refusals) {
        FaultServer server(answer);
        service->setBaseAddress(server.baseAddress());
        QTRY_VERIFY(ui.isShown("calculateButton"));
        QVERIFY(ui.click("calculateButton"));
        QVERIFY(f.waitForAnswer());
        ui.settle();
        QTRY_COMPARE(ui.findAll("alert").size(), 1);
        QCOMPARE(alertTitle(ui), PowerExchange::serverErrorTitle);
        QCOMPARE(alertMessage(ui), message);
        QCOMPARE(server.requestCount(), 1);
        // The body posted: Welch's test and the three variances in group order, as typed.
        const QJsonObject sent = QJsonDocument::fromJson(server.lastBody()).object();
        QCOMPARE(sent["statisticalTestList"],
                 QJsonValue(QJsonArray{QJsonObject{{"type", "WELCH"}, {"idx", "0"}}}));
        QCOMPARE(values(sent["covariance"][0]["standardDeviationList"]), (QStringList{"1", "4,0", "9"}));
        QCOMPARE(sent["matrixSet"][0]["data"]["data"],
                 QJsonValue(QJsonArray{QJsonArray{"0"}, QJsonArray{"1"}, QJsonArray{"2"}}));
        ui.screenshot(QStringLiteral("welch-refused-%1").arg(++refusal));
        QVERIFY(ui.click("alertButton0"));
        QTRY_VERIFY(!ui.isShown("alert"));
    }

    // The built-in power server computes it.
    service->setBaseAddress(builtIn);
    QVERIFY(ui.click("calculateButton"));
    QVERIFY(f.waitForAnswer());
    f.clock().advance(5000);
    ui.settle();
    QTRY_VERIFY(ui.isShown("powerResultControllerView"));
    QTRY_VERIFY(ui.isShown("sendEmailButton"));
    const QJsonArray expected = programAnswer(QJsonDocument(*s.lastDocument).toJson());
    QCOMPARE(expected.size(), 1);
    QCOMPARE(expected[0]["test"]["type"].toString(), QStringLiteral("WELCH"));
    const double power = expected[0]["actualPower"].toDouble();
    QCOMPARE(ui.text("powerResultLabel1"), shortestDecimalText(power).left(5));
    QCOMPARE(ui.text("sampleSizeResultLabel1"), QStringLiteral("60"));
    auto* results = f.designTopAs<SorvexPowerResultViewController>();
    QVERIFY(results);
    QCOMPARE(results->tableView->headerTitle(0), std::optional<QString>("ANOVA Results: Welch's F test"));
    QCOMPARE(ui.text("resultLine1"),
             QStringLiteral("N = 60: 10, 20, 30 per group, power of Welch's F test %1")
                 .arg(shortestDecimalText(power).left(5)));
    // No Cohen's f for Welch's test; the warning, since the variances run from 1 to 9 over unequal groups.
    QVERIFY(!ui.isShown("effectSizeLine"));
    QCOMPARE(ui.text("typeIErrorWarning"), TestNames::classicTypeIErrorWarning);
    // The curve is Welch's too, from the first size that gives every group two participants.
    QTRY_VERIFY(results->powerCurve->isShown());
    QCOMPARE(results->powerCurve->requestedGroupSizes().first(), 2);
    QVERIFY(ui.isShown("powerCurve"));
    ui.screenshot("welch-results");

    // The results file names the test as the document does; the e-mail's lines say Welch's F test.
    QCOMPARE(ResultsExport::resultsFileText(s).section('\n', 1, 1).section(',', 0, 0),
             QStringLiteral("WELCH"));
    QVERIFY(results->powerCurve->lines().join('\n').contains("power of Welch's F test"));
    QVERIFY(results->powerCurve->lines().contains(TestNames::classicTypeIErrorWarning));
}

// Ten groups with a variance each: every row fits the window's width, and the last one scrolls into view.
void WelchUiTest::tenGroupsFitAndScroll() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    f.state().groupCount = 10;
    f.state().test = TestKind::Welch;
    UiDriver& ui = f.ui();
    QVERIFY(showOverviewAgain(ui));
    QVERIFY(openRow(ui, meansRow, meansScreen));
    const qreal width = ui.window()->width();
    for (int g = 1; g <= 10; ++g) {
        for (const QString& name : {QStringLiteral("groupLabel%1"), QStringLiteral("meanGroup%1"),
                                    QStringLiteral("groupVariance%1")}) {
            QQuickItem* item = ui.find(name.arg(g));
            QVERIFY2(item, qPrintable(name.arg(g)));
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(r.left() >= 0 && r.right() <= width && r.width() >= 60, qPrintable(name.arg(g)));
        }
    }
    ui.screenshot("welch-ten-groups-top");
    QVERIFY(ui.type("groupVariance10", "2.5"));
    QQuickItem* last = ui.find("groupVariance10");
    const QRectF r = last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
    QVERIFY(r.top() >= 0 && r.bottom() <= ui.window()->height());
    QVERIFY(ui.click("varianceModelControlSegment1"));
    ui.screenshot("welch-ten-groups-bottom");
    QVERIFY(back(ui));
    QCOMPARE(f.state().groupVariances[9].text, QStringLiteral("2.5"));
}

// Welch's test is approximate itself: two groups of 3 and 12 with variances 9 and 1 reject equal means 6.8 %
// of the time at alpha 0.05 (the built-in server's power of the design with its means made equal), and the
// results say so under the curve and in the e-mail's lines.
void WelchUiTest::ownTypeIErrorLine() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    StudyPlan& s = f.state();
    s.solvingFor = SolvingFor::Power;
    s.alpha = WrittenNumber::fromText(QStringLiteral("0.05"));
    s.groupCount = 2;
    s.relativeSizes[1] = 4;
    s.relativeSizesEntered = true;
    s.smallestGroupSizes[0] = WrittenNumber::fromText(QStringLiteral("3"));
    s.smallestGroupSizesEntered = true;
    s.test = TestKind::Welch;
    s.means[0] = WrittenNumber::fromText(QStringLiteral("0"));
    s.means[1] = WrittenNumber::fromText(QStringLiteral("1"));
    s.groupVariances[0] = WrittenNumber::fromText(QStringLiteral("9"));
    s.groupVariances[1] = WrittenNumber::fromText(QStringLiteral("1"));
    UiDriver& ui = f.ui();
    QVERIFY(showOverviewAgain(ui));
    QTRY_VERIFY(ui.isShown("calculateButton"));
    QVERIFY(ui.click("calculateButton"));
    QVERIFY(f.waitForAnswer());
    f.clock().advance(5000);
    ui.settle();
    QTRY_VERIFY(ui.isShown("powerResultControllerView"));
    auto* results = f.designTopAs<SorvexPowerResultViewController>();
    QVERIFY(results);
    const QString line =
        QStringLiteral("Welch's test rejects equal means 6.8 % of the time in this design, not 5 %");
    QTRY_VERIFY2(ui.text("typeIErrorWarning").contains(line), qPrintable(ui.text("typeIErrorWarning")));
    QVERIFY(results->powerCurve->lines().contains(line));
    ui.scrollIntoView(ui.find("typeIErrorWarning"));
    ui.settle();
    ui.screenshot("welch-own-type-i-error");
    // Within 0.005 of alpha nothing is said; beyond, the rate with one decimal.
    QCOMPARE(TestNames::testSizeLine(0.0549, 0.05), QString());
    QCOMPARE(TestNames::testSizeLine(0.0151, 0.01),
             QStringLiteral("Welch's test rejects equal means 1.5 % of the time in this design, not 1 %"));
}

void WelchUiTest::refusalAlerts_data() {
    QTest::addColumn<TestKind>("test");
    QTest::addColumn<bool>("builtIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    const QByteArray unknownTest = R"({"error": "statisticalTestList[0].type: unknown", )"
                                   R"("entry": "statisticalTestList[0].type"})";
    const QByteArray variances = R"({"error": "covariance[0].standardDeviationList: holds 3 entries", )"
                                 R"("entry": "covariance[0].standardDeviationList"})";
    const QByteArray varianceValue = R"({"error": "The variance of group 2 must be a number above 0.", )"
                                     R"("entry": "covariance[0].standardDeviationList[1].value"})";
    const QString welch = PowerExchange::testNotComputedAlert(TestKind::Welch).message;
    QTest::newRow("welch, remote, test refused")
        << TestKind::Welch << false << 400 << unknownTest
        << welch + "\nThe service said: statisticalTestList[0].type: unknown";
    QTest::newRow("welch, remote, variance list refused")
        << TestKind::Welch << false << 400 << variances
        << welch + "\nThe service said: covariance[0].standardDeviationList: holds 3 entries";
    QTest::newRow("welch, remote, 422 without a body")
        << TestKind::Welch << false << 422 << QByteArray() << welch;
    // A service that knows the test and refuses a value the user typed: its reason, as for any design.
    QTest::newRow("welch, remote, a variance refused") << TestKind::Welch << false << 400 << varianceValue
                                                       << "The variance of group 2 must be a number above 0.";
    QTest::newRow("welch, built-in server") << TestKind::Welch << true << 400 << variances
                                            << "covariance[0].standardDeviationList: holds 3 entries";
    QTest::newRow("classic, remote") << TestKind::ClassicF << false << 400 << unknownTest
                                     << "statisticalTestList[0].type: unknown";
    QTest::newRow("welch, remote, busy")
        << TestKind::Welch << false << 429 << QByteArray() << PowerExchange::busyMessage;
}

void WelchUiTest::refusalAlerts() {
    QFETCH(TestKind, test);
    QFETCH(bool, builtIn);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    const tk::Error error(tk::Error::urlErrorDomain(), tk::URLError::BadServerResponse, QString());
    const tk::HTTPURLResponse response(QUrl("http://127.0.0.1/power/power"), status, {});
    std::optional<QJsonValue> json;
    if (!body.isEmpty()) json = QJsonDocument::fromJson(body).object();
    QCOMPARE(PowerExchange::failureAlert(error, response, json, {test, builtIn}).message, message);
}

void WelchUiTest::typeIErrorWarning_data() {
    QTest::addColumn<TestKind>("test");
    QTest::addColumn<QStringList>("variances"); // per group, or the one shared
    QTest::addColumn<QList<int>>("relativeSizes");
    QTest::addColumn<bool>("warned");
    QTest::newRow("ratio 9, unequal sizes")
        << TestKind::Welch << QStringList{"1", "4", "9"} << QList<int>{1, 2, 3} << true;
    QTest::newRow("ratio just above 2")
        << TestKind::Welch << QStringList{"1", "2.01", "1.5"} << QList<int>{1, 1, 2} << true;
    QTest::newRow("ratio exactly 2") << TestKind::Welch << QStringList{"1", "2", "1.5"} << QList<int>{1, 1, 2}
                                     << false;
    QTest::newRow("ratio 9, equal sizes")
        << TestKind::Welch << QStringList{"1", "4", "9"} << QList<int>{2, 2, 2} << false;
    QTest::newRow("one variance, unequal sizes")
        << TestKind::ClassicF << QStringList{"9"} << QList<int>{1, 2, 3} << false;
}

void WelchUiTest::typeIErrorWarning() {
    QFETCH(TestKind, test);
    QFETCH(QStringList, variances);
    QFETCH(QList<int>, relativeSizes);
    QFETCH(bool, warned);
    StudyPlan s;
    s.alpha = WrittenNumber::fromText("0.05");
    s.groupCount = 3;
    s.test = test;
    s.variance = WrittenNumber::fromText(variances.first());
    for (int g = 0; g < 3; ++g) {
        s.means[size_t(g)] = WrittenNumber::fromNumber(g);
        s.relativeSizes[size_t(g)] = relativeSizes[g];
        if (s.variancePerGroup()) s.groupVariances[size_t(g)] = WrittenNumber::fromText(variances[g]);
    }
    const auto design = PowerCurveRequest::designFromPlan(s);
    QVERIFY(design);
    QCOMPARE(!TestNames::typeIErrorWarning(*design).isEmpty(), warned);
    // One variance is the classic test's design: its lines stay as they were.
    QCOMPARE(effectSizeLine(*design).startsWith("Cohen's f = "), test == TestKind::ClassicF);
}

QTEST_MAIN(WelchUiTest)
#include "tst_welch_ui.moc"
