// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's JSON request operation against real sockets on 127.0.0.1: which answers succeed,
// the error codes of those that fail, one handler on the main thread, time-out and cancel. The
// time-out runs on a test clock: it passes when the test says, however fast the machine is.
#include "FaultServer.h"

#include "toolkit/Clock.h"
#include "toolkit/JSONRequestOperation.h"
#include "toolkit/NetworkStatus.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QThread>

namespace {

// What the handlers saw.
struct Seen {
    int successes = 0;
    int failures = 0;
    bool onMainThread = true;
    std::optional<tk::HTTPURLResponse> response;
    std::optional<tk::Error> error;
    std::optional<QJsonValue> json;
    int calls() const { return successes + failures; }
};

QPointer<tk::JSONRequestOperation> run(const tk::URLRequest& request, Seen& seen,
                                       QObject* context = nullptr) {
    auto* op = new tk::JSONRequestOperation(
        request,
        [&seen](const tk::URLRequest&, const tk::HTTPURLResponse& response,
                const std::optional<QJsonValue>& json) {
            ++seen.successes;
            seen.onMainThread =
                seen.onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            seen.response = response;
            seen.json = json;
        },
        [&seen](const tk::URLRequest&, const std::optional<tk::HTTPURLResponse>& response,
                const tk::Error& error, const std::optional<QJsonValue>& json) {
            ++seen.failures;
            seen.onMainThread =
                seen.onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            seen.response = response;
            seen.error = error;
            seen.json = json;
        },
        context);
    op->start();
    return op;
}

tk::URLRequest post(const QString& url, double timeout = 10) {
    tk::URLRequest r(QUrl(url), tk::URLRequestCachePolicy::UseProtocolCachePolicy, timeout);
    r.setHTTPMethod("POST");
    r.setValueForHTTPHeaderField("application/json", "Content-Type");
    r.setHTTPBody("{\"a\": \"1\"}");
    return r;
}

// Waits for the one handler call, then lets the event loop run on to show that no second one comes.
bool settle(const Seen& seen) {
    for (int i = 0; i < 3000 && seen.calls() == 0; ++i)
        QTest::qWait(20);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seen.calls() == 1 && seen.onMainThread;
}

} // namespace

class JSONRequestOperationTest : public QObject {
    Q_OBJECT
    tk::TestClock* m_clock = nullptr;
private slots:
    void initTestCase() {
        auto clock = std::make_unique<tk::TestClock>();
        m_clock = clock.get();
        tk::Clock::install(std::move(clock));
    }
    void answers_data();
    void answers();
    void transportFailures_data();
    void transportFailures();
    void timeOutBoundsTheWholeExchange_data();
    void timeOutBoundsTheWholeExchange();
    void noNetworkConnection();
    void sendsTheRequestAsBuilt();
    void cancelCallsNoHandler();
    void goneContextCallsNoHandler();
    void oversizedAnswerFails();
};

void JSONRequestOperationTest::answers_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("code"); // 0 = success
    QTest::addColumn<QString>("domain");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("json"); // "array", "object" or "" (none)

    const QString url = tk::Error::urlErrorDomain(), reader = tk::Error::jsonReaderErrorDomain();
    QTest::newRow("list") << FaultServer::http(200, "application/json", "[{\"a\":1}]") << 0 << "" << 200
                          << "array";
    QTest::newRow("object, charset given")
        << FaultServer::http(201, "Application/JSON; charset=utf-8", "{\"a\":1}") << 0 << "" << 201
        << "object";
    QTest::newRow("text/json") << FaultServer::http(200, "text/json", "[]") << 0 << "" << 200 << "array";
    QTest::newRow("text/javascript") << FaultServer::http(200, "text/javascript", "[]") << 0 << "" << 200
                                     << "array";
    QTest::newRow("empty 200") << FaultServer::http(200, "application/json", "") << 0 << "" << 200 << "";
    QTest::newRow("empty 200 of another type")
        << FaultServer::http(200, "text/html", "") << 0 << "" << 200 << "";
    QTest::newRow("status 500") << FaultServer::http(500, "application/json", "{\"error\":\"x\"}") << -1011
                                << url << 500 << "object";
    QTest::newRow("status 422") << FaultServer::http(422, "application/json", "{\"error\":\"too large\"}")
                                << -1011 << url << 422 << "object";
    QTest::newRow("status 404 page") << FaultServer::http(404, "text/html", "<p>no</p>") << -1011 << url
                                     << 404 << "";
    QTest::newRow("status 302 without location")
        << FaultServer::http(302, "text/html", "") << -1011 << url << 302 << "";
    QTest::newRow("text/html") << FaultServer::http(200, "text/html", "<html>[]</html>") << -1016 << url
                               << 200 << "";
    QTest::newRow("no content type") << FaultServer::http(200, QByteArray(), "[]") << -1016 << url << 200
                                     << "";
    QTest::newRow("malformed JSON") << FaultServer::http(200, "application/json", "[{\"a\":") << 3840
                                    << reader << 200 << "";
    QTest::newRow("a lone number") << FaultServer::http(200, "application/json", "42") << 3840 << reader
                                   << 200 << "";
    QTest::newRow("blank body") << FaultServer::http(200, "application/json", "  \n") << 3840 << reader << 200
                                << "";
}

void JSONRequestOperationTest::answers() {
    QFETCH(QByteArray, answer);
    QFETCH(int, code);
    QFETCH(QString, domain);
    QFETCH(int, status);
    QFETCH(QString, json);

    FaultServer server(answer);
    Seen seen;
    run(post(server.baseAddress() + "/power/power"), seen);
    QVERIFY(settle(seen));
    QCOMPARE(seen.successes, code == 0 ? 1 : 0);
    QVERIFY(seen.response);
    QCOMPARE(seen.response->statusCode(), status);
    if (code != 0) {
        QVERIFY(seen.error);
        QCOMPARE(seen.error->code(), code);
        QCOMPARE(seen.error->domain(), domain);
        QVERIFY(!seen.error->localizedDescription().isEmpty());
    }
    QCOMPARE(seen.json.has_value(), !json.isEmpty());
    if (json == "array") QVERIFY(seen.json->isArray());
    if (json == "object") QVERIFY(seen.json->isObject());
}

void JSONRequestOperationTest::transportFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("response"); // the head of an answer had arrived
    QTest::newRow("closed without an answer") << "close" << -1005 << false;
    QTest::newRow("closed in the middle of the answer") << "mid" << -1005 << true;
    QTest::newRow("refused connection") << "refused" << -1004 << false;
    QTest::newRow("unresolvable host name") << "invalid host" << -1003 << false;
    QTest::newRow("not an address") << "bad url" << -1000 << false;
    QTest::newRow("unsupported scheme") << "ftp" << -1002 << false;
}

void JSONRequestOperationTest::transportFailures() {
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(bool, response);

    FaultServer server(FaultServer::http(200, "application/json", QByteArray(400, ' ') + "[]"),
                       kind == "close" ? FaultServer::Mode::CloseWithoutAnswer
                       : kind == "mid" ? FaultServer::Mode::CloseMidAnswer
                                       : FaultServer::Mode::NeverAnswer);
    QString url = server.baseAddress() + "/power/power";
    if (kind == "refused") {
        server.close();
    } else if (kind == "invalid host") {
        url = "http://" + FaultServer::unresolvableHost() + "/power/power";
    } else if (kind == "bad url") {
        url = "/power/power";
    } else if (kind == "ftp") {
        url = "ftp://127.0.0.1/power/power";
    }
    Seen seen;
    // The clock stands still: only the failure itself can end the request.
    run(post(url), seen);
    QVERIFY(settle(seen));
    QCOMPARE(seen.failures, 1);
    QCOMPARE(seen.error->domain(), tk::Error::urlErrorDomain());
    QCOMPARE(seen.error->code(), code);
    QCOMPARE(seen.response.has_value(), response);
    QVERIFY(!seen.json);
    QCOMPARE(m_clock->pendingCount(), 0);
}

void JSONRequestOperationTest::timeOutBoundsTheWholeExchange_data() {
    QTest::addColumn<bool>("trickles");
    QTest::newRow("answer never comes") << false;
    QTest::newRow("answer trickles in, one byte at a time") << true;
}

void JSONRequestOperationTest::timeOutBoundsTheWholeExchange() {
    QFETCH(bool, trickles);
    FaultServer server({}, trickles ? FaultServer::Mode::Trickle : FaultServer::Mode::NeverAnswer);
    Seen seen;
    run(post(server.baseAddress() + "/power/power", 10), seen);
    QTRY_COMPARE(server.requestCount(), 1);
    // Nine and a half seconds of a byte every half second: the answer keeps coming, and the
    // request goes on.
    for (int i = 0; i < 19; ++i) {
        server.trickle();
        QTest::qWait(5);
        m_clock->advance(500);
        QCOMPARE(seen.calls(), 0);
    }
    m_clock->advance(499);
    QCoreApplication::processEvents();
    QCOMPARE(seen.calls(), 0);
    // At ten seconds it ends, though bytes still arrive.
    m_clock->advance(1);
    QVERIFY(settle(seen));
    QCOMPARE(seen.failures, 1);
    QCOMPARE(seen.error->code(), int(tk::URLError::TimedOut));
    QVERIFY(seen.error->localizedDescription().contains("timed out"));
    QVERIFY(!seen.response);
    QCOMPARE(m_clock->pendingCount(), 0);
}

void JSONRequestOperationTest::noNetworkConnection() {
    FaultServer server(FaultServer::http(200, "application/json", "[]"));
    tk::ScopedNetworkStatus offline(std::make_unique<tk::FixedNetworkStatus>(false));
    Seen seen;
    run(post(server.baseAddress() + "/power/power"), seen);
    QCOMPARE(seen.calls(), 0); // never inside start
    QVERIFY(settle(seen));
    QCOMPARE(seen.failures, 1);
    QCOMPARE(seen.error->code(), -1009);
    QCOMPARE(seen.error->domain(), tk::Error::urlErrorDomain());
    QVERIFY(!seen.response);
    QCOMPARE(server.requestCount(), 0);
}

void JSONRequestOperationTest::sendsTheRequestAsBuilt() {
    QCoreApplication::setApplicationName("sorvex-lite");
    QCoreApplication::setApplicationVersion("9.8.7");
    FaultServer server(FaultServer::http(200, "application/json", "[]"));
    tk::URLRequest r = post(server.baseAddress() + "/power/samplesize");
    const QByteArray body = "{\n    \"name\": \"gr\xc3\xbcn\"\n}\n";
    r.setHTTPBody(body);
    r.setValueForHTTPHeaderField("application/json", "Accept");
    r.setValueForHTTPHeaderField(QString::number(body.size()), "Content-Length");
    Seen seen;
    run(r, seen);
    QVERIFY(settle(seen));
    QCOMPARE(seen.successes, 1);
    QVERIFY(server.lastHead().startsWith("POST /power/samplesize HTTP/1.1\r\n"));
    QCOMPARE(server.lastHeader("Accept"), QByteArray("application/json"));
    QCOMPARE(server.lastHeader("Content-Type"), QByteArray("application/json"));
    QCOMPARE(server.lastHeader("Content-Length"), QByteArray::number(body.size()));
    QCOMPARE(server.lastHead().toLower().count("\r\ncontent-length:"), 1); // given once, not twice
    QCOMPARE(server.lastBody(), body);
    QVERIFY(server.lastHeader("Authorization").isNull());
    // No browser's header fields: the application names itself and its version, and no language is
    // asked for (the user's locale would otherwise go out with every request).
    QCOMPARE(server.lastHeader("User-Agent"), QByteArray("sorvex-lite/9.8.7"));
    QVERIFY(!server.lastHead().contains("Mozilla"));
    QCOMPARE(server.lastHeader("Accept-Language"), QByteArray("*"));
}

void JSONRequestOperationTest::cancelCallsNoHandler() {
    FaultServer server = FaultServer::never();
    Seen seen;
    QPointer<tk::JSONRequestOperation> op = run(post(server.baseAddress() + "/power/power", 30), seen);
    QTRY_COMPARE(server.requestCount(), 1);
    QVERIFY(op && op->isExecuting());
    op->cancel();
    QVERIFY(op->isCancelled());
    // The operation goes without calling a handler.
    QVERIFY(QTest::qWaitFor([&op] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !op;
    }));
    QCOMPARE(seen.calls(), 0);
}

void JSONRequestOperationTest::goneContextCallsNoHandler() {
    FaultServer server(FaultServer::http(200, "application/json", "[]"), FaultServer::Mode::NeverAnswer);
    Seen seen;
    auto* context = new QObject;
    QPointer<tk::JSONRequestOperation> op =
        run(post(server.baseAddress() + "/power/power", 30), seen, context);
    QTRY_COMPARE(server.requestCount(), 1);
    delete context;
    // The operation goes without calling a handler.
    QVERIFY(QTest::qWaitFor([&op] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !op;
    }));
    QCOMPARE(seen.calls(), 0);
}

void JSONRequestOperationTest::oversizedAnswerFails() {
    const QByteArray body(tk::JSONRequestOperation::MaximumBodyBytes + 1024, ' ');
    FaultServer server(FaultServer::http(200, "application/json", body));
    Seen seen;
    run(post(server.baseAddress() + "/power/power"), seen);
    QVERIFY(settle(seen));
    QCOMPARE(seen.failures, 1);
    QCOMPARE(seen.error->code(), int(tk::URLError::DataLengthExceedsMaximum));
}

QTEST_GUILESS_MAIN(JSONRequestOperationTest)
#include "tst_json_request_operation.moc"
