// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation from the overview's calculate button to the results screen, against real servers
// on 127.0.0.1: the built-in power server (its values checked against the sorvex-power program for
// the same document) and small fault servers. Each outcome: alert, the controller's signals, the
// result records and the unlocked screen.
#include "AppFixture.h"
#include "DesignFixtures.h"
#include "FaultServer.h"
#include "PowerProgram.h"

#include "design/SorvexDesignViewController.h"
#include "results/SorvexPowerResultViewController.h"

#include "app/Settings.h"

#include "toolkit/ActivityIndicatorView.h"
#include "toolkit/JSONRequestOperation.h"
#include "toolkit/NetworkStatus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

namespace {

// A complete design of three groups, as the step screens leave it, shown by the overview.
SorvexDesignViewController* completeDesign(AppFixture& f, const QString& solvingFor) {
    f.start();
    SorvexAppDelegate& s = f.state();
    const bool power = solvingFor == QLatin1String("Power");
    s.solvingFor = power ? SolvingFor::Power : SolvingFor::SampleSize;
    s.alpha = WrittenNumber::fromText("0.05");
    s.groupCount = 3;
    s.relativeSizesEntered = true;
    s.relativeSizes[2] = 2;
    s.means[0] = WrittenNumber::fromText("0");
    s.means[1] = WrittenNumber::fromText("1.5");
    s.means[2] = WrittenNumber::fromText("3");
    s.variance = WrittenNumber::fromText("4");
    s.meansEntered = true;
    if (power) {
        s.smallestGroupSizes[0] = WrittenNumber::fromText("10");
        s.smallestGroupSizes[2] = WrittenNumber::fromText("30");
        s.smallestGroupSizesEntered = true;
    } else {
        s.targets = {false, true, true, false};
        s.targetsEntered = true;
    }
    // The overview shows the new state when it is shown again.
    f.tabs()->userSelect(2);
    f.tabs()->userSelect(1);
    AppFixture::processEvents();
    return f.designTopAs<SorvexDesignViewController>();
}

bool locked(SorvexDesignViewController* vc) {
    return !vc->calculateButton->isUserInteractionEnabled() &&
           !vc->resetBesideCalculateButton->isUserInteractionEnabled() &&
           !vc->view()->isUserInteractionEnabled();
}

bool unlocked(SorvexDesignViewController* vc) {
    return vc->calculateButton->isUserInteractionEnabled() && vc->calculateButton->isHighlighted() &&
           vc->resetBesideCalculateButton->isUserInteractionEnabled() &&
           vc->view()->isUserInteractionEnabled();
}

// The document as it was sent: pretty-printed, as the calculation writes the body.
QByteArray sentDocument(const StudyPlan& plan) {
    return plan.lastDocument ? QJsonDocument(*plan.lastDocument).toJson(QJsonDocument::Indented)
                             : QByteArray();
}

tk::AlertView* onlyAlert() {
    const QList<tk::AlertView*> alerts = tk::AlertView::visibleAlerts();
    return alerts.size() == 1 ? alerts.first() : nullptr;
}

} // namespace

class PowerExchangeTest : public QObject {
    Q_OBJECT
private slots:
    void defaultService();
    void builtInServer_data();
    void builtInServer();
    void failures_data();
    void failures();
    void builtInServerThatDidNotStart();
    void emptyAnswerIsNoResult();
};

void PowerExchangeTest::defaultService() {
    {
        AppFixture f;
        PowerServiceEndpoint* service = f.session().powerService();
        QVERIFY(service);
        QCOMPARE(PowerServiceEndpoint::current(), service);
        QVERIFY(service->runsBuiltInServer());
        QVERIFY(service->baseAddress().startsWith("http://127.0.0.1:"));
        QCOMPARE(service->timeoutInterval(), 60.0);
    }
    const QString before = Settings::current().serviceUrl;
    Settings::current().serviceUrl = "https://power.example.org";
    {
        AppFixture f;
        QVERIFY(!f.session().powerService()->runsBuiltInServer());
        QCOMPARE(f.session().powerService()->baseAddress(), QStringLiteral("https://power.example.org"));
    }
    Settings::current().serviceUrl = before;
}

void PowerExchangeTest::builtInServer_data() {
    QTest::addColumn<QString>("solvingFor");
    QTest::addColumn<QString>("solve");
    QTest::newRow("power") << "Power"
                           << "power";
    QTest::newRow("sample size") << "Sample Size"
                                 << "samplesize";
}

void PowerExchangeTest::builtInServer() {
    QFETCH(QString, solvingFor);
    QFETCH(QString, solve);
    AppFixture f;
    SorvexDesignViewController* vc = completeDesign(f, solvingFor);
    QVERIFY(vc);
    QVERIFY(!vc->calculateButton->isHidden());
    SorvexAppDelegate& s = f.state();
    QSignalSpy finished(vc, &SorvexDesignViewController::calculationFinished);

    QVERIFY(vc->calculateButton->tap());
    // The calculation has started: the screen is locked, the document kept, nothing answered yet.
    QVERIFY(locked(vc));
    QVERIFY(s.lastDocument);
    QCOMPARE(finished.count(), 0);

    // The progress alert shows from the tap, before any answer.
    tk::AlertView* alert = onlyAlert();
    QVERIFY(alert);
    QCOMPARE(vc->baseAlert.data(), alert);
    QVERIFY(f.waitForAnswer());
    QCOMPARE(onlyAlert(), alert);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);

    // The records hold what the program answers for the very document that was sent.
    const QJsonArray expected = programAnswer(sentDocument(s), solve);
    QCOMPARE(expected.size(), 2);
    const QJsonObject first = expected[0].toObject(), second = expected[1].toObject();
    const auto text = [](const QJsonObject& o, const char* key) {
        return shortestDecimalText(o.value(key).toDouble());
    };
    const QString firstLine = text(first, "totalSampleSize") + " " + text(first, "actualPower");
    const QString secondLine = text(second, "totalSampleSize") + " " + text(second, "actualPower");
    if (solvingFor == "Power") {
        // Slots 0 and 2 held group sizes. Three groups of relative sizes 1, 1, 2 with the smallest of
        // 10: 40 in all.
        QCOMPARE(recordTexts(s), (QStringList{firstLine, "-", secondLine, "-"}));
        QCOMPARE(s.results[0]->total.text, QStringLiteral("40"));
        QCOMPARE(s.results[0]->groupSizes, (QVector<qint64>{10, 10, 20}));
    } else {
        QCOMPARE(recordTexts(s), (QStringList{"-", firstLine + " 0.9", secondLine + " 0.95", "-"}));
    }

    // The progress alert: the title, one button that cancels, a large white spinner turning, held in
    // baseAlert.
    QCOMPARE(alert->title(), QStringLiteral("Please wait,\ncalculating power...."));
    QCOMPARE(alert->message(), QString());
    QCOMPARE(alert->numberOfButtons(), 1);
    QCOMPARE(alert->cancelButtonIndex(), 0);
    QCOMPARE(vc->baseAlert.data(), alert);
    QCOMPARE(alert->delegate(), static_cast<tk::AlertViewDelegate*>(vc));
    auto* spinner = alert->findChild<tk::ActivityIndicatorView*>();
    QVERIFY(spinner);
    QCOMPARE(spinner->style(), tk::ActivityIndicatorStyle::WhiteLarge);
    QVERIFY(spinner->isAnimating());
    // In the band the alert keeps free between its title and its button.
    QVERIFY(alert->accessoryFrame().contains(spinner->frame()));
    QCOMPARE(spinner->center(), alert->accessoryFrame().center());
    QVERIFY(alert->subviews().contains(spinner));

    // 4.0 s on the clock, then the alert goes; 1.0 s later the results screen is pushed.
    f.clock().advance(3999);
    QVERIFY(onlyAlert());
    QVERIFY(vc->calculateButton->isHighlighted());
    f.clock().advance(1);
    AppFixture::processEvents();
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
    QVERIFY(!vc->calculateButton->isHighlighted());
    QCOMPARE(f.designTop(), vc);
    f.clock().advance(999);
    QCOMPARE(f.designTop(), vc);
    f.clock().advance(1);
    AppFixture::processEvents();
    auto* results = f.designTopAs<SorvexPowerResultViewController>();
    QVERIFY(results);
    // Dismissing the alert was no button press: no reset.
    QCOMPARE(s.solvingForText(), solvingFor);
    // Still locked until the overview is shown again.
    QVERIFY(!vc->view()->isUserInteractionEnabled());
    QVERIFY(f.designNavigation()->backTapped());
    AppFixture::processEvents();
    QVERIFY(vc->view()->isUserInteractionEnabled());
}

void PowerExchangeTest::failures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("reachesServer");

    const QString calc = "Calculation Error.", server = "Server Error.";
    const QString refused = "Smallest group size too large. Please try another value.",
                  unreachable = "Server not reachable. Please try again.",
                  timedOut = "The power service did not answer in time. Please try again later.",
                  unreadable =
                      "The power service sent an answer that could not be read. Please try again later.";
    QTest::newRow("status 500 without a reason")
        << "500" << -1011 << server << "The power service failed (HTTP 500). Please try again later." << true;
    QTest::newRow("status 400 with the service's reason")
        << "400" << -1011 << calc << "The variance must be a number above 0." << true;
    QTest::newRow("status 422 with a blank reason") << "422" << -1011 << calc << refused << true;
    QTest::newRow("status 400 with a reason too long for an alert")
        << "long" << -1011 << calc << QString(299, 'x') + QChar(0x2026) << true;
    QTest::newRow("text/html answer") << "html" << -1016 << server << unreadable << true;
    QTest::newRow("malformed JSON") << "malformed" << 3840 << server << unreadable << true;
    QTest::newRow("JSON that is not a list of results") << "object" << -1017 << server << unreadable << true;
    QTest::newRow("answer over the size limit") << "huge" << -1103 << server << unreadable << true;
    QTest::newRow("connection closed in the middle of the answer")
        << "mid" << -1005 << server << unreadable << true;
    QTest::newRow("connection closed before any answer") << "close" << -1005 << server << unreachable << true;
    QTest::newRow("answer never comes: 60 s on the clock") << "never" << -1001 << server << timedOut << true;
    QTest::newRow("answer trickles in: still 60 s") << "trickle" << -1001 << server << timedOut << true;
    QTest::newRow("refused connection") << "refused" << -1004 << server << unreachable << false;
    QTest::newRow("unresolvable host name") << "invalid host" << -1003 << server << unreachable << false;
    QTest::newRow("no network") << "offline" << -1009 << "Connection Error."
                                << "Please check your internet connection." << false;
}

void PowerExchangeTest::failures() {
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, reachesServer);

    QByteArray answer;
    FaultServer::Mode mode = FaultServer::Mode::Answer;
    if (kind == "500")
        answer = FaultServer::http(500, "application/json", R"({"status":"down"})", "Internal Server Error");
    else if (kind == "400")
        answer = FaultServer::http(
            400, "application/json",
            R"({"error":"The variance must be a number above 0.","entry":"covariance[0].standardDeviationList[0].value"})");
    else if (kind == "long")
        answer = FaultServer::http(400, "application/json", "{\"error\":\"" + QByteArray(5000, 'x') + "\"}");
    else if (kind == "422")
        answer = FaultServer::http(422, "application/json", R"({"error":"  "})");
    else if (kind == "html")
        answer = FaultServer::http(200, "text/html", "<html><body>[]</body></html>");
    else if (kind == "malformed")
        answer = FaultServer::http(200, "application/json", R"([{"totalSampleSize": 40,)");
    else if (kind == "object")
        answer = FaultServer::http(200, "application/json", R"({"totalSampleSize":40,"actualPower":0.5})");
    else if (kind == "huge")
        answer = FaultServer::http(200, "application/json",
                                   QByteArray(tk::JSONRequestOperation::MaximumBodyBytes + 1024, ' '));
    else if (kind == "mid")
        answer = FaultServer::http(200, "application/json", QByteArray(400, ' ') + "[]");
    if (kind == "never") mode = FaultServer::Mode::NeverAnswer;
    if (kind == "trickle") mode = FaultServer::Mode::Trickle;
    if (kind == "mid") mode = FaultServer::Mode::CloseMidAnswer;
    if (kind == "close") mode = FaultServer::Mode::CloseWithoutAnswer;
    FaultServer server(answer, mode);
    if (kind == "refused") server.close();

    AppFixture f;
    SorvexDesignViewController* vc = completeDesign(f, "Power");
    QVERIFY(vc);
    PowerServiceEndpoint* service = f.session().powerService();
    service->setBaseAddress(kind == "invalid host" ? "http://" + FaultServer::unresolvableHost()
                                                   : server.baseAddress());
    std::unique_ptr<tk::ScopedNetworkStatus> offline;
    if (kind == "offline")
        offline = std::make_unique<tk::ScopedNetworkStatus>(std::make_unique<tk::FixedNetworkStatus>(false));
    SorvexAppDelegate& s = f.state();
    ResultRecord earlier;
    earlier.total = WrittenNumber::fromText("12");
    earlier.actualPower = WrittenNumber::fromText("0.5");
    s.results[3] = earlier;
    const QStringList slotsBefore = recordTexts(s);
    QSignalSpy finished(vc, &SorvexDesignViewController::calculationFinished);
    QSignalSpy failedWith(vc, &SorvexDesignViewController::calculationFailed);

    QVERIFY(vc->calculateButton->tap());
    QVERIFY(locked(vc));
    QVERIFY(vc->baseAlert);
    if (kind == "never" || kind == "trickle") {
        // The 60 seconds bound the whole exchange: a service that keeps sending a byte now and
        // then is cut off like a silent one.
        QTRY_COMPARE(server.requestCount(), 1);
        for (int i = 0; i < 59; ++i) {
            server.trickle();
            AppFixture::processEvents();
            f.clock().advance(1000);
        }
        f.clock().advance(999);
        AppFixture::processEvents();
        QVERIFY(locked(vc));
        f.clock().advance(1);
    }
    QVERIFY(f.waitForAnswer());

    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(failedWith.count(), 1);
    QCOMPARE(failedWith.at(0).at(0).toInt(), code);

    QCOMPARE(recordTexts(s), slotsBefore);
    QVERIFY(unlocked(vc));
    QVERIFY(s.lastDocument); // the document of this calculation is kept all the same
    // A connection closed before any answer makes the HTTP client send the request once more.
    if (kind == "close")
        QVERIFY(server.requestCount() >= 1);
    else
        QCOMPARE(server.requestCount(), reachesServer ? 1 : 0);
    if (reachesServer) {
        QVERIFY(server.lastHead().startsWith("POST /power/power HTTP/1.1\r\n"));
        QCOMPARE(server.lastHeader("Accept"), QByteArray("application/json"));
        QCOMPARE(server.lastHeader("Content-Type"), QByteArray("application/json"));
        QCOMPARE(server.lastHeader("Content-Length"), QByteArray::number(sentDocument(s).size()));
        QCOMPARE(server.lastBody(), sentDocument(s));
    }

    // The progress alert has gone; the failure's alert is the only one.
    AppFixture::processEvents();
    QVERIFY(!vc->baseAlert);
    tk::AlertView* alert = onlyAlert();
    QVERIFY(alert);
    QCOMPARE(alert->title(), title);
    QCOMPARE(alert->message(), message);
    QCOMPARE(alert->buttonTitles(), QStringList{"OK"});
    QVERIFY(!alert->delegate());
    QVERIFY(alert->userTap(0));
    AppFixture::processEvents();
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
    // Nothing follows on the clock, and the design can be sent again at once.
    f.clock().advance(10000);
    AppFixture::processEvents();
    QCOMPARE(f.designTop(), vc);
    QVERIFY(vc->calculateButton->isInteractive());
}

void PowerExchangeTest::builtInServerThatDidNotStart() {
    AppFixture f;
    SorvexDesignViewController* vc = completeDesign(f, "Power");
    QVERIFY(vc);
    // A built-in server that cannot listen: the address is none of this machine's.
    const PowerServiceEndpoint failed(QString(), "192.0.2.1");
    QVERIFY(!failed.runsBuiltInServer());
    QVERIFY(failed.baseAddress().isEmpty());
    QVERIFY(!failed.startError().isEmpty());
    QCOMPARE(PowerServiceEndpoint::current(), &failed);
    QSignalSpy failedWith(vc, &SorvexDesignViewController::calculationFailed);

    QVERIFY(vc->calculateButton->tap());
    AppFixture::processEvents();
    QVERIFY(unlocked(vc));
    QVERIFY(!vc->baseAlert);
    tk::AlertView* alert = onlyAlert();
    QVERIFY(alert);
    QCOMPARE(alert->title(), QStringLiteral("Server Error."));
    QCOMPARE(alert->message(),
             QStringLiteral("The built-in power server could not start: %1. Start SORVEX Lite "
                            "again, or give the address of a power service with --service-url.")
                 .arg(failed.startError()));
    QCOMPARE(failedWith.count(), 1);
    QCOMPARE(failedWith.at(0).at(0).toInt(), int(tk::URLError::CannotConnectToHost));
}

// A 200 without a body answers nothing: it fails as an unreadable answer, the result slots keep
// what they held, and no results screen opens.
void PowerExchangeTest::emptyAnswerIsNoResult() {
    FaultServer server(FaultServer::http(200, "application/json", ""));
    AppFixture f;
    SorvexDesignViewController* vc = completeDesign(f, "Sample Size");
    QVERIFY(vc);
    f.session().powerService()->setBaseAddress(server.baseAddress());
    SorvexAppDelegate& s = f.state();
    const QStringList slotsBefore = recordTexts(s);
    QVERIFY(vc->calculateButton->tap());
    QVERIFY(f.waitForAnswer());
    tk::AlertView* alert = onlyAlert();
    QVERIFY(alert);
    QCOMPARE(alert->title(), QStringLiteral("Server Error."));
    QCOMPARE(
        alert->message(),
        QStringLiteral("The power service sent an answer that could not be read. Please try again later."));
    QCOMPARE(recordTexts(s), slotsBefore);
    QVERIFY(server.lastHead().startsWith("POST /power/samplesize HTTP/1.1\r\n"));
    f.clock().advance(5000);
    AppFixture::processEvents();
    QVERIFY(!f.designTopAs<SorvexPowerResultViewController>());
    QVERIFY(unlocked(vc));
}

QTEST_MAIN(PowerExchangeTest)
#include "tst_power_exchange.moc"
