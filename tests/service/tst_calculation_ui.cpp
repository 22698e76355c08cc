// SPDX-License-Identifier: GPL-3.0-or-later
// A whole calculation in the real QML window, offscreen, as a person does it: every step of the
// design filled in through its screen, calculate tapped, the progress alert seen, the clock moved
// on, and the results table read with the built-in power server's numbers. Then what goes wrong:
// each failure's alert, the reason a refusal gives, and one calculation at a time.
#include "AppFixture.h"
#include "DesignFixtures.h"
#include "DesignWindow.h"
#include "FaultServer.h"
#include "PowerProgram.h"
#include "UiDriver.h"

#include "design/SorvexDesignViewController.h"
#include "results/SorvexPowerResultViewController.h"
#include "service/PowerServiceEndpoint.h"
#include "state/StudyPlan.h"

#include "toolkit/AlertView.h"
#include "toolkit/JSONRequestOperation.h"

#include <QAccessible>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

namespace {

// The shared complete power design with a variance of 4, set directly and shown by the overview
// after a tab switch.
bool showCompleteDesign(AppFixture& f) {
    SorvexAppDelegate& s = f.state();
    completePowerDesign(s);
    s.variance = WrittenNumber::fromText("4");
    UiDriver& ui = f.ui();
    return showOverviewAgain(ui, QStringLiteral("calculateButton"));
}

// The Press action of assistive technology, which reaches a control also under an alert.
bool pressAccessibly(UiDriver& ui, const QString& objectName) {
    QQuickItem* item = ui.find(objectName);
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!iface || !iface->actionInterface()) return false;
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ui.settle();
    return true;
}

const QString progressTitle = QStringLiteral("Please wait,\ncalculating power....");

} // namespace

class CalculationUiTest : public QObject {
    Q_OBJECT
private slots:
    void completeDesignCalculateAndSeeTheResults();
    void failuresShowTheirAlert_data();
    void failuresShowTheirAlert();
    void answersAndRefusalsThatAreNotResults_data();
    void answersAndRefusalsThatAreNotResults();
    void refusalShowsTheServiceReason_data();
    void refusalShowsTheServiceReason();
    void oneCalculationAtATime();
    void cancelStopsTheCalculation_data();
    void cancelStopsTheCalculation();
};

void CalculationUiTest::completeDesignCalculateAndSeeTheResults() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    QTRY_VERIFY(ui.isShown("SorvexDesignViewController"));
    QVERIFY(!ui.isShown("calculateButton"));

    // Solving for power.
    QVERIFY(openRow(ui, 0, "designSolvingForViewController"));
    QVERIFY(ui.click("segmentSegment0"));
    QVERIFY(back(ui));
    // The type I error as the wheels first stand (0.01), three groups, equal sizes.
    QVERIFY(openRow(ui, 1, "designTypeIErrorRate"));
    QVERIFY(back(ui));
    QVERIFY(openRow(ui, 2, "designNumberOfGroups"));
    QVERIFY(ui.click("numberOfGroupsPickerComponent0Row1"));
    QVERIFY(back(ui));
    QCOMPARE(f.state().groupCount, 3);
    QVERIFY(openRow(ui, 3, "relativeSizeViewController"));
    QVERIFY(back(ui));
    // Two smallest group sizes, in the first and third fields.
    QVERIFY(openRow(ui, 4, "designSmallestGroupSize"));
    QVERIFY(ui.type("smallestGroupSizeTextField1", "10"));
    QVERIFY(ui.type("smallestGroupSizeTextField3", "20"));
    QVERIFY(ui.click("doneButton"));
    QVERIFY(back(ui));
    // Means 0, 1.5 and 3 with variance 4.
    QVERIFY(openRow(ui, 5, "designMeansAndVariance"));
    QVERIFY(ui.type("meanGroup1", "0"));
    QVERIFY(ui.type("meanGroup2", "1.5"));
    QVERIFY(ui.type("meanGroup3", "3"));
    QVERIFY(ui.type("varianceGroup1", "4"));
    QVERIFY(ui.click("doneButton"));
    QVERIFY(back(ui));

    // Complete: calculate is offered.
    QTRY_VERIFY(ui.isShown("calculateButton"));
    ui.screenshot("calculation-design-complete");
    QVERIFY(ui.click("calculateButton"));
    QCOMPARE(f.state().solvingFor, SolvingFor::Power);
    QVERIFY(!f.designTop()->view()->isUserInteractionEnabled());

    // The progress alert with its spinner shows from the tap; the answer of the built-in server
    // follows under it.
    QVERIFY(ui.isShown("alert"));
    QVERIFY(f.waitForAnswer());
    ui.settle();
    QCOMPARE(ui.find("alertTitle")->property("text").toString(),
             QStringLiteral("Please wait,\ncalculating power...."));
    QCOMPARE(ui.text("alertButton0"), QStringLiteral("Cancel"));
    QQuickItem* spinner = ui.find("activityIndicator");
    QVERIFY(spinner);
    QVERIFY(spinner->property("running").toBool());
    QQuickItem* box = ui.find("alert");
    const QRectF boxRect = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
    const QRectF spinRect = spinner->mapRectToScene(QRectF(0, 0, spinner->width(), spinner->height()));
    QVERIFY(boxRect.contains(spinRect));
    QCOMPARE(spinRect.center().x(), boxRect.center().x());
    // It is seen: below the title's text and above the Cancel button, with room either side.
    const auto sceneRect = [&](const char* name) {
        QQuickItem* item = ui.find(name);
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    const QRectF clear = spinRect.adjusted(-4, -4, 4, 4);
    QQuickItem* title = ui.find("alertTitle");
    const QRectF titleText =
        title->mapRectToScene(QRectF(0, 0, title->width(), title->property("contentHeight").toReal()));
    QVERIFY(!titleText.intersects(clear));
    QVERIFY(!sceneRect("alertButton0").intersects(clear));
    QVERIFY(titleText.bottom() < spinRect.top() && spinRect.bottom() < sceneRect("alertButton0").top());
    ui.screenshot("calculation-progress-alert");

    // 4.0 s later the alert goes, 1.0 s after that the results screen comes.
    f.clock().advance(4000);
    ui.settle();
    QTRY_VERIFY(!ui.isShown("alert"));
    QVERIFY(!ui.isShown("powerResultControllerView"));
    f.clock().advance(1000);
    ui.settle();
    QTRY_VERIFY(ui.isShown("powerResultControllerView"));
    QTRY_VERIFY(ui.isShown("sendEmailButton"));
    ui.settle();

    // The table shows what the program answers for the same document, cut to five characters.
    const QJsonArray expected =
        programAnswer(QString::fromUtf8(QJsonDocument(*f.state().lastDocument).toJson()));
    QCOMPARE(expected.size(), 2);
    const auto power = [&](int i) {
        return shortestDecimalText(expected[i]["actualPower"].toDouble()).left(5);
    };
    const auto total = [&](int i) { return shortestDecimalText(expected[i]["totalSampleSize"].toDouble()); };
    QCOMPARE(ui.text("powerResultLabel1"), power(0));
    QCOMPARE(ui.text("sampleSizeResultLabel1"), total(0));
    QCOMPARE(ui.text("powerResultLabel2"), QStringLiteral("-"));
    QCOMPARE(ui.text("sampleSizeResultLabel2"), QStringLiteral("-"));
    QCOMPARE(ui.text("powerResultLabel3"), power(1));
    QCOMPARE(ui.text("sampleSizeResultLabel3"), total(1));
    QCOMPARE(ui.text("powerResultLabel4"), QStringLiteral("-"));
    // Three equal groups of at least 10.
    QCOMPARE(total(0), QStringLiteral("30"));
    ui.screenshot("calculation-results");

    // Back on the overview the screen takes touches again.
    QVERIFY(back(ui));
    QVERIFY(f.designTop()->view()->isUserInteractionEnabled());

    // The same design gives the same table: calculated again without opening Smallest Group Size, at
    // once and after a switch to Sample Size and back, the results stay under their own fields.
    const auto calculateAgain = [&] {
        if (!ui.click("calculateButton") || !f.waitForAnswer()) return false;
        f.clock().advance(4000);
        ui.settle();
        f.clock().advance(1000);
        ui.settle();
        return QTest::qWaitFor([&] { return ui.isShown("sendEmailButton"); }, 5000);
    };
    const auto sameRows = [&] {
        return ui.text("sampleSizeResultLabel1") == total(0) && ui.text("powerResultLabel1") == power(0) &&
               ui.text("sampleSizeResultLabel2") == QStringLiteral("-") &&
               ui.text("sampleSizeResultLabel3") == total(1) && ui.text("powerResultLabel3") == power(1) &&
               ui.text("sampleSizeResultLabel4") == QStringLiteral("-");
    };
    QVERIFY(calculateAgain());
    QVERIFY(sameRows());
    QVERIFY(back(ui));
    QVERIFY(openRow(ui, 0, "designSolvingForViewController"));
    QVERIFY(ui.click("segmentSegment1"));
    QVERIFY(back(ui));
    QVERIFY(openRow(ui, 0, "designSolvingForViewController"));
    QVERIFY(ui.click("segmentSegment0"));
    QVERIFY(back(ui));
    QTRY_VERIFY(ui.isShown("calculateButton"));
    QVERIFY(calculateAgain());
    QVERIFY(sameRows());
    ui.screenshot("calculation-results-again");
}

void CalculationUiTest::failuresShowTheirAlert_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    const QString unreachable = "Server not reachable. Please try again.",
                  unreadable =
                      "The power service sent an answer that could not be read. Please try again later.";
    QTest::newRow("refused connection") << "refused"
                                        << "Server Error." << unreachable;
    QTest::newRow("time-out") << "never"
                              << "Server Error."
                              << "The power service did not answer in time. Please try again later.";
    QTest::newRow("text/html answer") << "html"
                                      << "Server Error." << unreadable;
    QTest::newRow("malformed JSON") << "malformed"
                                    << "Server Error." << unreadable;
    QTest::newRow("JSON that is not a list of results") << "object"
                                                        << "Server Error." << unreadable;
    QTest::newRow("answer over the size limit") << "huge"
                                                << "Server Error." << unreadable;
    QTest::newRow("connection closed in the middle of the answer") << "mid"
                                                                   << "Server Error." << unreadable;
    QTest::newRow("built-in power server did not start") << "no server"
                                                         << "Server Error."
                                                         << "";
    // The service's answer in the user's words: a failing or busy service is never the design's
    // fault, and an answer without results is no result.
    QTest::newRow("empty 200") << "empty"
                               << "Server Error." << unreadable;
    QTest::newRow("empty list") << "[]"
                                << "Server Error." << unreadable;
    QTest::newRow("HTML 502 from the front") << "502"
                                             << "Server Error."
                                             << "The power service is not available (HTTP 502).";
    QTest::newRow("503 with Retry-After") << "503"
                                          << "Server Error."
                                          << "The power service is busy. Please try again in a moment.";
    QTest::newRow("429") << "429"
                         << "Server Error."
                         << "The power service is busy. Please try again in a moment.";
    QTest::newRow("504") << "504"
                         << "Server Error."
                         << "The power service is not available (HTTP 504).";
    QTest::newRow("408") << "408"
                         << "Server Error."
                         << "The power service stopped waiting for the design (HTTP 408). Please try again.";
    QTest::newRow("413") << "413"
                         << "Server Error."
                         << "The design is larger than the power service accepts (HTTP 413).";
    QTest::newRow("500 without a reason") << "500"
                                          << "Server Error."
                                          << "The power service failed (HTTP 500). Please try again later.";
    QTest::newRow("500 with a JSON reason") << "500 reason"
                                            << "Server Error."
                                            << "The power service failed (HTTP 500): the worker stopped.";
    QTest::newRow("4xx refusal without a reason")
        << "400"
        << "Calculation Error."
        << "Smallest group size too large. Please try another value.";
}

// Each failure closes the progress alert and shows its own alert; "OK" closes it, and calculate
// can be tapped again at once.
void CalculationUiTest::failuresShowTheirAlert() {
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, message);

    QByteArray answer;
    FaultServer::Mode mode = FaultServer::Mode::Answer;
    if (kind == "html") answer = FaultServer::http(200, "text/html", "<html><body>[]</body></html>");
    if (kind == "malformed")
        answer = FaultServer::http(200, "application/json", R"([{"totalSampleSize": 20,)");
    if (kind == "object") answer = FaultServer::http(200, "application/json", R"({"results":[]})");
    if (kind == "huge")
        answer = FaultServer::http(200, "application/json",
                                   QByteArray(tk::JSONRequestOperation::MaximumBodyBytes + 1024, ' '));
    if (kind == "mid") {
        answer = FaultServer::http(200, "application/json", QByteArray(400, ' ') + "[]");
        mode = FaultServer::Mode::CloseMidAnswer;
    }
    if (kind == "empty") answer = FaultServer::http(200, "application/json", "");
    if (kind == "[]") answer = FaultServer::http(200, "application/json", "[]");
    const QByteArray page = "<html><body><h1>Error</h1></body></html>";
    if (kind == "502") answer = FaultServer::http(502, "text/html", page, "Bad Gateway");
    if (kind == "503")
        answer = FaultServer::http(503, "application/json", R"({"error": "too many connections"})",
                                   "Service Unavailable")
                     .replace("Content-Type:", "Retry-After: 1\r\nContent-Type:");
    if (kind == "429") answer = FaultServer::http(429, "text/html", page, "Too Many Requests");
    if (kind == "504") answer = FaultServer::http(504, "text/html", page, "Gateway Timeout");
    if (kind == "408")
        answer = FaultServer::http(408, "application/json", R"({"error": "the body came too slowly"})");
    if (kind == "413")
        answer = FaultServer::http(413, "application/json", R"({"error": "the body is too large"})");
    if (kind == "500") answer = FaultServer::http(500, "text/html", "<p>Internal error</p>");
    if (kind == "500 reason")
        answer = FaultServer::http(500, "application/json", R"({"error": "the worker stopped."})");
    if (kind == "400") answer = FaultServer::http(400, "text/plain", "Bad Request");
    if (kind == "never") mode = FaultServer::Mode::NeverAnswer;
    FaultServer server(answer, mode);
    server.hold();
    if (kind == "refused") server.close();

    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    std::unique_ptr<PowerServiceEndpoint> failedServer;
    if (kind == "no server") {
        // A built-in server that cannot listen: the address is none of this machine's.
        failedServer = std::make_unique<PowerServiceEndpoint>(QString(), "192.0.2.1");
        QVERIFY(!failedServer->startError().isEmpty());
        message = QStringLiteral("The built-in power server could not start: %1. Start SORVEX Lite again, or "
                                 "give the address of a power service with --service-url.")
                      .arg(failedServer->startError());
    } else {
        f.session().powerService()->setBaseAddress(server.baseAddress());
    }
    UiDriver& ui = f.ui();
    QVERIFY(showCompleteDesign(f));
    QVERIFY(ui.click("calculateButton"));
    if (kind != "no server" && kind != "refused") {
        // Under the progress alert until the service answers.
        QTRY_COMPARE(server.requestCount(), 1);
        QCOMPARE(alertTitle(ui), progressTitle);
        server.release();
    }
    if (kind == "never") {
        // Nothing comes for 60 seconds on the clock.
        f.clock().advance(59999);
        ui.settle();
        QCOMPARE(alertTitle(ui), progressTitle);
        f.clock().advance(1);
    }
    QVERIFY(f.waitForAnswer());
    ui.settle();

    // One alert: the failure's, not the progress alert.
    QTRY_COMPARE(ui.findAll("alert").size(), 1);
    QCOMPARE(alertTitle(ui), title);
    QCOMPARE(alertMessage(ui), message);
    QCOMPARE(ui.text("alertButton0"), QStringLiteral("OK"));
    ui.screenshot("calculation-failure-" +
                  QString(QTest::currentDataTag()).replace(' ', '-').replace('/', '-'));
    QVERIFY(ui.click("alertButton0"));
    QTRY_VERIFY(!ui.isShown("alert"));
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
    // Calculate is usable again at once.
    QVERIFY(ui.find("calculateButton")->isEnabled());
    QVERIFY(f.designTop()->view()->isUserInteractionEnabled());
    QCOMPARE(server.requestCount(), kind == "no server" || kind == "refused" ? 0 : 1);
}

void CalculationUiTest::answersAndRefusalsThatAreNotResults_data() {
    QTest::addColumn<QString>("solvingFor");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    const QString unreadable =
        "The power service sent an answer that could not be read. Please try again later.";
    const auto ok = [](const QByteArray& body) { return FaultServer::http(200, "application/json", body); };
    // A result whose value is not what it claims is no result, whoever sent it.
    QTest::newRow("power as a word") << "Power" << ok(R"([{"totalSampleSize":20,"actualPower":"high"}])")
                                     << "Server Error." << unreadable;
    QTest::newRow("power 1.5") << "Power" << ok(R"([{"totalSampleSize":20,"actualPower":1.5}])")
                               << "Server Error." << unreadable;
    QTest::newRow("fractional total")
        << "Power" << ok(R"([{"totalSampleSize":20.5,"actualPower":0.9}])") << "Server Error." << unreadable;
    QTest::newRow("total with a formula")
        << "Power" << ok(R"j([{"totalSampleSize":"=HYPERLINK(\"http://x\")","actualPower":0.9}])j")
        << "Server Error." << unreadable;
    QTest::newRow("power with a line break")
        << "Sample Size"
        << ok(R"([{"totalSampleSize":20,"actualPower":"0.9\nUNIREP,0.1","nominalPower":{"value":0.8}}])")
        << "Server Error." << unreadable;
    // A refusal without a reason that is not the design's: the text names the service, never the
    // group sizes, whatever the design solves for.
    const QString notFound =
        "The power service was not found at this address (HTTP 404). Check the service address.";
    for (const QString& solvingFor : {QStringLiteral("Power"), QStringLiteral("Sample Size")}) {
        QTest::addRow("404, %s", qPrintable(solvingFor))
            << solvingFor << FaultServer::http(404, "text/html", "<h1>Not Found</h1>", "Not Found")
            << "Server Error." << notFound;
        QTest::addRow("401, %s", qPrintable(solvingFor))
            << solvingFor << FaultServer::http(401, QByteArray(), QByteArray(), "Unauthorized")
            << "Server Error."
            << "The power service refused the request (HTTP 401).";
        QTest::addRow("405, %s", qPrintable(solvingFor))
            << solvingFor << FaultServer::http(405, "text/plain", "Method Not Allowed", "Method Not Allowed")
            << "Server Error."
            << "The power service refused the request (HTTP 405).";
    }
    // A design refused without a reason: its group sizes are blamed only when it has some.
    QTest::newRow("400, Sample Size")
        << "Sample Size" << FaultServer::http(400, "text/plain", "Bad Request") << "Calculation Error."
        << "The power service refused the design (HTTP 400).";
    QTest::newRow("401 with a reason")
        << "Power" << FaultServer::http(401, "application/json", R"({"error": "Log in at the proxy first."})")
        << "Server Error."
        << "The power service refused the request (HTTP 401).\nThe service said: Log in at the proxy first.";
    QTest::newRow("500 with raw text as its reason")
        << "Power" << FaultServer::http(500, "application/json", R"({"error": "boom"})") << "Server Error."
        << "The power service failed (HTTP 500). Please try again later.";
}

// What a service answers that is not a result, or a refusal that is not the design's: its alert, no
// results screen, and the results of the last calculation as they were.
void CalculationUiTest::answersAndRefusalsThatAreNotResults() {
    QFETCH(QString, solvingFor);
    QFETCH(QByteArray, answer);
    QFETCH(QString, title);
    QFETCH(QString, message);
    FaultServer server(answer);
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    f.session().powerService()->setBaseAddress(server.baseAddress());
    SorvexAppDelegate& s = f.state();
    completePowerDesign(s);
    if (solvingFor == "Sample Size") {
        s.solvingFor = SolvingFor::SampleSize;
        s.targets = {true, false, false, false};
        s.targetsEntered = true;
    }
    // The records of an earlier calculation, which a failure leaves as they are.
    ResultRecord earlier;
    earlier.total = WrittenNumber::fromText("44");
    earlier.actualPower = WrittenNumber::fromText("0.95");
    s.results[0] = earlier;
    const auto before = s.results;
    UiDriver& ui = f.ui();
    QVERIFY(showOverviewAgain(ui, QStringLiteral("calculateButton")));
    QVERIFY(ui.click("calculateButton"));
    QVERIFY(f.waitForAnswer());
    ui.settle();
    QTRY_COMPARE(ui.findAll("alert").size(), 1);
    QCOMPARE(alertTitle(ui), title);
    QCOMPARE(alertMessage(ui), message);
    QVERIFY(!alertMessage(ui).contains("group size"));
    QCOMPARE(server.requestCount(), 1);
    QVERIFY(ui.click("alertButton0"));
    f.clock().advance(6000);
    ui.settle();
    QVERIFY(!ui.isShown("powerResultControllerView"));
    QCOMPARE(f.designNavigation()->viewControllers().size(), 1);
    QVERIFY(s.results == before);
}

void CalculationUiTest::refusalShowsTheServiceReason_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("variance of 0") << "variance 0"
                                   << "The variance must be a number above 0.";
    // Raising the number of groups leaves the third mean empty: the design is not offered for
    // calculation, so the service is never asked (it would refuse: "The mean of group 3 is missing.").
    QTest::newRow("mean left empty after raising the number of groups") << "three groups" << QString();
}

// The built-in power server refuses the design and says why; the alert shows its reason.
void CalculationUiTest::refusalShowsTheServiceReason() {
    QFETCH(QString, change);
    QFETCH(QString, reason);
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    QVERIFY(showCompleteDesign(f));
    if (change == "variance 0") {
        QVERIFY(openRow(ui, 5, "designMeansAndVariance"));
        QVERIFY(ui.click("varianceGroup1"));
        ui.key(Qt::Key_End);
        ui.key(Qt::Key_Backspace);
        QVERIFY(ui.type("varianceGroup1", "0"));
        QCOMPARE(ui.text("varianceGroup1"), QStringLiteral("0"));
        QVERIFY(ui.click("doneButton"));
        QVERIFY(back(ui));
    } else {
        // Two means typed, then a third group: its mean is still empty.
        QVERIFY(openRow(ui, 2, "designNumberOfGroups"));
        QVERIFY(ui.click("numberOfGroupsPickerComponent0Row1"));
        QVERIFY(back(ui));
        QCOMPARE(f.state().groupCount, 3);
        QCOMPARE(ui.text("designTableCell0_5Detail"), QStringLiteral("Incomplete"));
        QCOMPARE(ui.text("progressIndicator"), QStringLiteral("85%  Complete"));
        QVERIFY(!ui.isShown("calculateButton"));
        return;
    }
    QTRY_VERIFY(ui.isShown("calculateButton"));
    QVERIFY(ui.click("calculateButton"));
    QVERIFY(f.waitForAnswer());
    ui.settle();
    QTRY_COMPARE(ui.findAll("alert").size(), 1);
    QCOMPARE(alertTitle(ui), QStringLiteral("Calculation Error."));
    QCOMPARE(alertMessage(ui), reason);
    ui.screenshot("calculation-refusal-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    QVERIFY(ui.click("alertButton0"));
    QTRY_VERIFY(!ui.isShown("alert"));
    QVERIFY(ui.find("calculateButton")->isEnabled());
}

// With a slow service, neither a tab switch (which shows the overview again) nor a second tap
// starts a second calculation: one request, one results screen, and no alert left over.
void CalculationUiTest::oneCalculationAtATime() {
    FaultServer server(
        FaultServer::http(200, "application/json", R"([{"totalSampleSize":20,"actualPower":0.2823}])"),
        FaultServer::Mode::Answer);
    server.hold();
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    f.session().powerService()->setBaseAddress(server.baseAddress());
    UiDriver& ui = f.ui();
    QVERIFY(showCompleteDesign(f));
    QSignalSpy finished(f.designNavigation()->viewControllers().value(0), SIGNAL(calculationFinished(bool)));

    QVERIFY(ui.click("calculateButton"));
    // The progress alert shows at once, while the service has not answered yet.
    QVERIFY(ui.isShown("alert"));
    QCOMPARE(alertTitle(ui), progressTitle);
    QTRY_COMPARE(server.requestCount(), 1);
    // Its spinner turns and has faded in.
    QQuickItem* spinner = ui.find("activityIndicator");
    QVERIFY(spinner && spinner->property("running").toBool());
    QTRY_COMPARE(spinner->property("contentItem").value<QQuickItem*>()->opacity(), 1.0);
    ui.screenshot("calculation-waiting-for-a-slow-service");

    // A screen reader switches to About and back under the alert, and presses calculate.
    QVERIFY(pressAccessibly(ui, "tabBarButton2"));
    QTRY_VERIFY(ui.isShown("SorvexAboutUsViewController"));
    QVERIFY(pressAccessibly(ui, "tabBarButton1"));
    QTRY_VERIFY(ui.isShown("calculateButton"));
    QVERIFY(!f.designTop()->view()->isUserInteractionEnabled());
    QVERIFY(pressAccessibly(ui, "calculateButton"));
    // The mouse meets the alert.
    QVERIFY(ui.click("calculateButton"));
    QCOMPARE(ui.findAll("alert").size(), 1);

    // The answer; 4.0 s later the alert goes.
    server.release();
    QVERIFY(f.waitForAnswer());
    f.clock().advance(4000);
    ui.settle();
    QTRY_VERIFY(!ui.isShown("alert"));
    // In the second before the results screen: About and back with the mouse, and calculate again.
    QVERIFY(ui.click("tabBarButton2"));
    QTRY_VERIFY(ui.isShown("SorvexAboutUsViewController"));
    QVERIFY(ui.click("tabBarButton1"));
    QTRY_VERIFY(ui.isShown("calculateButton"));
    QVERIFY(ui.click("calculateButton"));
    QVERIFY(!ui.isShown("alert"));
    AppFixture::processEvents();
    QCOMPARE(server.requestCount(), 1);

    f.clock().advance(1000);
    ui.settle();
    QTRY_VERIFY(ui.isShown("powerResultControllerView"));
    // Much later, still: one calculation was sent, one results screen is open, no alert is left.
    f.clock().advance(60000);
    ui.settle();
    // (The results screen asks the service for its power curve: that request is its own.)
    QCOMPARE(finished.count(), 1);
    QCOMPARE(f.designNavigation()->viewControllers().size(), 2);
    QVERIFY(!ui.isShown("alert"));
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
    QTRY_VERIFY(ui.isShown("sendEmailButton"));
    QCOMPARE(ui.text("sampleSizeResultLabel1"), QStringLiteral("20"));
    // Under the table: the service that computed the powers, not the built-in server.
    auto* results =
        qobject_cast<SorvexPowerResultViewController*>(f.designNavigation()->viewControllers().value(1));
    QVERIFY(results);
    QCOMPARE(results->tableView->footerTitle(0),
             std::optional<QString>("Power results returned by the power service at 127.0.0.1."));

    // Back on the overview the lock is over and a new calculation can start.
    QVERIFY(back(ui));
    QVERIFY(f.designTop()->view()->isUserInteractionEnabled());
    QVERIFY(ui.find("calculateButton")->isEnabled());
}

void CalculationUiTest::cancelStopsTheCalculation_data() {
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("answered");
    QTest::newRow("Escape while the service is silent") << true << false;
    QTest::newRow("the Cancel button while the service is silent") << false << false;
    QTest::newRow("Escape in the pause after the answer") << true << true;
}

// A service that does not answer, or one whose answer is in: Cancel in the progress alert (or Escape)
// aborts the request, shows no alert, and leaves the overview and the last calculation as they were.
void CalculationUiTest::cancelStopsTheCalculation() {
    QFETCH(bool, escape);
    QFETCH(bool, answered);
    FaultServer server(
        FaultServer::http(200, "application/json", R"([{"totalSampleSize":20,"actualPower":0.2823}])"),
        answered ? FaultServer::Mode::Answer : FaultServer::Mode::NeverAnswer);
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    f.session().powerService()->setBaseAddress(server.baseAddress());
    UiDriver& ui = f.ui();
    QVERIFY(showCompleteDesign(f));
    const StudyPlan before = f.state();
    auto* overview = f.designTopAs<SorvexDesignViewController>();
    QVERIFY(overview);
    QSignalSpy cancelled(overview, &SorvexDesignViewController::calculationCancelled);

    QVERIFY(ui.click("calculateButton"));
    QTRY_COMPARE(server.requestCount(), 1);
    if (answered) QVERIFY(f.waitForAnswer());
    ui.settle();
    QCOMPARE(alertTitle(ui), progressTitle);
    QVERIFY(overview->calculationRunning);
    if (escape)
        ui.key(Qt::Key_Escape);
    else
        QVERIFY(ui.click("alertButton0"));
    ui.settle();
    QCOMPARE(cancelled.size(), 1);
    QVERIFY(!ui.isShown("alert"));
    QVERIFY(!overview->calculationRunning);
    QVERIFY(!overview->runningRequest);
    // The request is aborted: the service sees its connection closed.
    if (!answered) QTRY_VERIFY(server.openConnections() == 0);
    // Nothing follows: no alert, no results screen, however long one waits.
    f.clock().advance(120000);
    ui.settle();
    QVERIFY(!ui.isShown("alert"));
    QCOMPARE(f.designTop(), static_cast<tk::ViewController*>(overview));
    QVERIFY(f.state() == before);
    QVERIFY(overview->view()->isUserInteractionEnabled());
    QVERIFY(ui.isShown("calculateButton"));
    // And the design can be sent again.
    QVERIFY(ui.click("calculateButton"));
    QTRY_COMPARE(server.requestCount(), 2);
}

QTEST_MAIN(CalculationUiTest)
#include "tst_calculation_ui.moc"
