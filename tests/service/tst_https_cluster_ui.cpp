// SPDX-License-Identifier: GPL-3.0-or-later
// The application against an HTTPS power service of three server processes behind nginx, run by
// deploy/run-local-cluster.sh on 127.0.0.1 with a certificate it makes for the run: a calculation
// through the real window with --ca-certificates, the same calculation again after one process is
// killed, and the certificate alert without the option. Also what the front promises an
// administrator: HTTP/2 and IPv6, a hung process costs a request at most 3 s, many slow connections
// from one address leave others served, an address outside the allowed networks is refused, a body
// trickled in is cut off, nginx's own error answers are JSON (with Retry-After where the client is
// to come back), a calculation sends no more requests than the rate limits are sized for, and the
// request id nginx gives a request is logged by the process that answered it.
#include "AppFixture.h"
#include "DesignFixtures.h"
#include "DesignWindow.h"
#include "UiDriver.h"

#include "app/Settings.h"
#include "state/StudyPlan.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>

namespace {

// deploy/run-local-cluster.sh with three servers, for as long as the object lives.
class LocalCluster {
public:
    bool start(const QString& folder) {
        m_script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_script.start(QStringLiteral("bash"),
                       {QStringLiteral(SORVEX_CLUSTER_SCRIPT), QStringLiteral("--servers"),
                        QStringLiteral("3"), QStringLiteral("--threads"), QStringLiteral("2"),
                        QStringLiteral("--nginx-workers"), QStringLiteral("1"), QStringLiteral("--build"),
                        QStringLiteral(SORVEX_BUILD_DIR), QStringLiteral("--dir"), folder});
        QString output;
        const bool ready = QTest::qWaitFor(
            [&] {
                output += QString::fromUtf8(m_script.readAllStandardOutput());
                return output.contains(QLatin1String("\nready ")) ||
                       output.startsWith(QLatin1String("ready ")) || m_script.state() == QProcess::NotRunning;
            },
            60000);
        for (const QString& line : output.split(QLatin1Char('\n'))) {
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.size() == 3 && words[0] == QLatin1String("ready")) {
                m_url = words[1];
                m_certificate = words[2];
            } else if (words.size() == 5 && words[0] == QLatin1String("server")) {
                m_serverPids.append(words[3].toLongLong());
            }
        }
        return ready && !m_url.isEmpty() && m_serverPids.size() == 3;
    }
    ~LocalCluster() {
        if (m_script.state() == QProcess::NotRunning) return;
        m_script.terminate();
        m_script.waitForFinished(30000);
    }

    QString url() const { return m_url; }
    int port() const { return QUrl(m_url).port(); }
    QString certificate() const { return m_certificate; }
    bool killServer(int index) { return signalServer(index, SIGKILL); }
    bool signalServer(int index, int number) { return ::kill(pid_t(m_serverPids.value(index)), number) == 0; }

private:
    QProcess m_script;
    QString m_url;
    QString m_certificate;
    QList<qint64> m_serverPids;
};

// The settings of a launch with these options.
bool launchOptions(const QStringList& options) {
    Settings::current() = Settings();
    return Settings::current().parse(QStringList{QStringLiteral("sorvex-lite")} + options).action ==
           Settings::Action::Run;
}

// The shared complete power design with a second smallest group size (two groups of 10 and of 20:
// totals 20 and 40), on the overview with calculate offered.
bool completeDesignOnTheOverview(AppFixture& f) {
    SorvexAppDelegate& s = f.state();
    completePowerDesign(s);
    s.smallestGroupSizes[1] = WrittenNumber::fromText("20");
    UiDriver& ui = f.ui();
    return showOverviewAgain(ui, QStringLiteral("calculateButton"));
}

// Calculate, wait for the answer, let the fixed pause pass on the test clock, and read the two
// result rows; back on the overview afterwards. Empty when no results screen came.
QStringList calculate(AppFixture& f) {
    UiDriver& ui = f.ui();
    if (!ui.click("calculateButton")) return {};
    // The progress alert shows from the tap; the answer ends the wait, and the alert must still be
    // the progress alert then (a failure would have replaced it).
    if (!f.waitForAnswer()) return {};
    ui.settle();
    if (ui.findAll("alert").size() != 1 || ui.find("alertTitle")->property("text").toString() !=
                                               QLatin1String("Please wait,\ncalculating power...."))
        return {};
    f.clock().advance(4000);
    ui.settle();
    f.clock().advance(1000);
    ui.settle();
    if (!QTest::qWaitFor([&] { return ui.isShown("powerResultControllerView"); }, 5000)) return {};
    ui.settle();
    const QStringList rows = {ui.text("powerResultLabel1"), ui.text("sampleSizeResultLabel1"),
                              ui.text("powerResultLabel2"), ui.text("sampleSizeResultLabel2")};
    if (!ui.click("backButton")) return {};
    ui.settle();
    if (!QTest::qWaitFor([&] { return ui.isShown("calculateButton"); }, 5000)) return {};
    return rows;
}

// What nginx answered to one request, and how long it took.
struct FrontAnswer {
    int status = 0;
    QByteArray body;
    QString contentType;
    QByteArray requestId;
    QByteArray retryAfter;
    bool http2 = false;
    qint64 milliseconds = -1;

    // A JSON object with an "error" text, as the application reads an error.
    bool isJsonError() const {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        return contentType == QLatin1String("application/json") && document.isObject() &&
               document.object().value(QLatin1String("error")).isString();
    }
};

// A POST through nginx from 127.0.0.1 (at base, the cluster's address unless another is given), trusting
// the cluster's certificate.
FrontAnswer postThroughFront(QNetworkAccessManager& network, const LocalCluster& cluster, const QString& path,
                             const QByteArray& body, const QString& base = QString()) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(cluster.certificate()));
    QNetworkRequest request(QUrl((base.isEmpty() ? cluster.url() : base) + path));
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(20000);
    QElapsedTimer timer;
    timer.start();
    QNetworkReply* reply = network.post(request, body);
    FrontAnswer answer;
    if (QTest::qWaitFor([&] { return reply->isFinished(); }, 30000)) {
        answer.milliseconds = timer.elapsed();
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        answer.requestId = reply->rawHeader("X-Request-Id");
        answer.retryAfter = reply->rawHeader("Retry-After");
        answer.http2 = reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
        if (reply->rawHeader("X-Content-Type-Options") != "nosniff") answer.contentType.clear();
    }
    reply->deleteLater();
    return answer;
}

// What came back on a connection of its own for request bytes written as they are.
struct RawAnswer {
    int status = 0;
    QByteArray head; // the status line and header fields
    QByteArray body;
    qint64 milliseconds = -1;

    bool isJsonError() const {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        return head.contains("\r\nContent-Type: application/json\r\n") && document.isObject() &&
               document.object().value(QLatin1String("error")).isString();
    }
};

// A POST of body to /power/power over HTTP/1.1, the connection closed after its answer.
QByteArray rawPost(const QByteArray& body) {
    return "POST /power/power HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nConnection: "
           "close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Writes request to the cluster's HTTPS port (at the plain one with tls false: PORT for the TLS port
// itself, PORT + 1 for the plain HTTP server) from the local address from, then one space every
// trickleMs when it is not 0, and reads until the connection closes or an answer has come.
RawAnswer rawThroughFront(const LocalCluster& cluster, const QByteArray& request, bool tls = true,
                          int port = 0, const QString& from = QStringLiteral("127.0.0.1"),
                          int trickleMs = 0) {
    QSslSocket socket;
    QSslConfiguration configuration = socket.sslConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromPath(cluster.certificate()));
    socket.setSslConfiguration(configuration);
    RawAnswer answer;
    if (!socket.bind(QHostAddress(from))) return answer;
    QElapsedTimer timer;
    timer.start();
    if (tls)
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(port ? port : cluster.port()));
    else
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port ? port : cluster.port()));
    if (!(tls ? socket.waitForEncrypted(10000) : socket.waitForConnected(10000))) return answer;
    socket.write(request);
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, &socket, [&] { socket.write(" "); });
    if (trickleMs > 0) trickle.start(trickleMs);
    QByteArray received;
    (void)QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end < 0) return socket.state() == QAbstractSocket::UnconnectedState;
            const QList<QByteArray> fields = received.left(end).split('\n');
            for (const QByteArray& field : fields)
                if (field.toLower().startsWith("content-length:"))
                    return received.size() >= end + 4 + field.mid(15).trimmed().toInt();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        30000);
    trickle.stop();
    answer.milliseconds = timer.elapsed();
    const qsizetype end = received.indexOf("\r\n\r\n");
    answer.head = received.left(end + 2);
    answer.body = end < 0 ? QByteArray() : received.mid(end + 4);
    answer.status = received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0;
    return answer;
}

QByteArray exampleDesign() {
    QFile file(QStringLiteral(SORVEX_EXAMPLE_DESIGN));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class HttpsClusterUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void requestIdIsLoggedByTheProcessThatAnswers();
    void answersOverHttp2AndIpv6();
    void nginxRefusalsOfUnreadableRequestsAreJson();
    void onlyTheAllowedNetworksAreServed();
    void trickledBodyIsCutOff();
    void hungProcessCostsNoRequestMoreThanThreeSeconds();
    void slowConnectionsFromOneAddressLeaveOthersServed();
    void calculationThroughNginxSurvivesALostServer();
    void untrustedCertificateShowsTheServerErrorAlert();
    void caCertificatesNeedsAPemFile();
    // Last: it uses up the request rate of 127.0.0.1 for a moment, and leaves no process answering.
    void nginxErrorAnswersAreJson();
    void cleanupTestCase();

private:
    QTemporaryDir m_folder;
    LocalCluster m_cluster;
    QNetworkAccessManager m_network;
};

void HttpsClusterUiTest::initTestCase() {
    if (!QFileInfo(QStringLiteral("/usr/sbin/nginx")).isExecutable() &&
        QStandardPaths::findExecutable(QStringLiteral("nginx")).isEmpty())
        QSKIP("nginx is not installed (scripts/setup installs it)");
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        QSKIP("openssl is not installed (scripts/setup installs it)");
    QVERIFY(m_folder.isValid());
    QVERIFY2(m_cluster.start(m_folder.path()), "deploy/run-local-cluster.sh did not get ready");
    QVERIFY(m_cluster.url().startsWith(QLatin1String("https://127.0.0.1:")));
}

void HttpsClusterUiTest::requestIdIsLoggedByTheProcessThatAnswers() {
    const FrontAnswer answer =
        postThroughFront(m_network, m_cluster, QStringLiteral("/power/power"), exampleDesign());
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.requestId.size(), 32); // nginx's $request_id: 16 random bytes in hexadecimal
    QByteArray logs;
    for (const char* name : {"server-1.log", "server-2.log", "server-3.log"}) {
        QFile log(m_folder.filePath(QLatin1String(name)));
        QVERIFY(log.open(QIODevice::ReadOnly));
        logs += log.readAll();
    }
    QVERIFY2(logs.contains("POST /power/power 200 ") && logs.contains("us " + answer.requestId + "\n"),
             logs.constData());
}

void HttpsClusterUiTest::answersOverHttp2AndIpv6() {
    for (const QString& base : {m_cluster.url(), QStringLiteral("https://[::1]:%1").arg(m_cluster.port())}) {
        const FrontAnswer answer =
            postThroughFront(m_network, m_cluster, QStringLiteral("/power/power"), exampleDesign(), base);
        QCOMPARE(answer.status, 200);
        QVERIFY2(answer.http2, qPrintable(base));
        QCOMPARE(answer.contentType, QStringLiteral("application/json")); // with nosniff
    }
}

void HttpsClusterUiTest::nginxRefusalsOfUnreadableRequestsAreJson() {
    // What nginx refuses before it has read a path, over HTTP/1.1, where its answers would otherwise be
    // HTML pages naming it.
    const QByteArray longPath = "/" + QByteArray(9 * 1024, 'a');
    const struct {
        const char* what;
        QByteArray request;
        bool tls;
        int status;
    } cases[] = {
        {"not a request line", "GARBAGE\r\n\r\n", true, 400},
        {"a 9 KiB path", "GET " + longPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", true, 414},
        {"a 9 KiB header field",
         "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " + QByteArray(9 * 1024, 'b') + "\r\n\r\n", true,
         431},
        {"plain HTTP on the TLS port", "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", false, 400},
    };
    for (const auto& c : cases) {
        const RawAnswer answer = rawThroughFront(m_cluster, c.request, c.tls);
        QVERIFY2(answer.status == c.status, qPrintable(QString::fromLatin1(c.what) + ": " + answer.head));
        QVERIFY2(answer.isJsonError(), c.what);
    }
    // The plain HTTP server sends every request on to HTTPS, with its method.
    const RawAnswer redirect = rawThroughFront(
        m_cluster,
        "POST /power/power HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
        false, m_cluster.port() + 1);
    QCOMPARE(redirect.status, 308);
    QVERIFY2(redirect.head.contains("\r\nLocation: https://127.0.0.1/power/power\r\n"),
             redirect.head.constData());
}

void HttpsClusterUiTest::onlyTheAllowedNetworksAreServed() {
    // The cluster allows 127.0.0.1 and ::1; 127.0.0.3 is outside.
    const QByteArray request = rawPost(exampleDesign());
    const RawAnswer outside = rawThroughFront(m_cluster, request, true, 0, QStringLiteral("127.0.0.3"));
    QCOMPARE(outside.status, 403);
    QVERIFY(outside.isJsonError());
    QCOMPARE(rawThroughFront(m_cluster, request).status, 200);
}

void HttpsClusterUiTest::trickledBodyIsCutOff() {
    // A body announced at 1000 bytes and sent a byte every 500 ms: each read comes well within nginx's
    // 10 s between reads, so only the server's least rate cuts it off.
    const RawAnswer answer = rawThroughFront(m_cluster,
                                             "POST /power/power HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                             "application/json\r\nContent-Length: 1000\r\n\r\n{",
                                             true, 0, QStringLiteral("127.0.0.1"), 500);
    QCOMPARE(answer.status, 408);
    QVERIFY(answer.isJsonError());
    qInfo("a trickled body is answered 408 after %lld ms", answer.milliseconds);
    QVERIFY2(answer.milliseconds < 8000, qPrintable(QString::number(answer.milliseconds)));
}

void HttpsClusterUiTest::hungProcessCostsNoRequestMoreThanThreeSeconds() {
    // A stopped process still takes connections (the kernel queues them) but never answers: nginx
    // gives up on it after its 2 s read timeout and asks another one, for a request whose body came
    // whole with its header over HTTP/1.1 (nginx holds it, and can send it again). It leaves the process
    // out for 2 s then, which is why the cluster has a third process for the test that kills one next.
    // Over HTTP/2 nginx passes the body on as it comes and cannot send it again: such a request is
    // answered 504 instead, as JSON, within the same 3 s.
    QVERIFY(m_cluster.signalServer(2, SIGSTOP));
    qint64 slowest = 0;
    for (int i = 0; i < 6; ++i) {
        const RawAnswer answer = rawThroughFront(m_cluster, rawPost(exampleDesign()));
        QCOMPARE(answer.status, 200);
        slowest = std::max(slowest, answer.milliseconds);
    }
    qint64 slowestHttp2 = 0;
    for (int i = 0; i < 6; ++i) {
        const FrontAnswer answer =
            postThroughFront(m_network, m_cluster, QStringLiteral("/power/power"), exampleDesign());
        QVERIFY2(answer.status == 200 || (answer.status == 504 && answer.isJsonError()),
                 qPrintable(QString::number(answer.status)));
        slowestHttp2 = std::max(slowestHttp2, answer.milliseconds);
    }
    QVERIFY(m_cluster.signalServer(2, SIGCONT));
    qInfo("slowest of 6 requests with one process stopped: %lld ms (HTTP/1.1), %lld ms (HTTP/2)", slowest,
          slowestHttp2);
    QVERIFY2(slowest < 3000, qPrintable(QString::number(slowest)));
    QVERIFY2(slowestHttp2 < 3000, qPrintable(QString::number(slowestHttp2)));
}

void HttpsClusterUiTest::slowConnectionsFromOneAddressLeaveOthersServed() {
    // 2,000 connections from 127.0.0.2 that begin a TLS handshake and send nothing more.
    const int port = QUrl(m_cluster.url()).port();
    std::vector<int> slow;
    for (int i = 0; i < 2000; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (fd < 0) break;
        slow.push_back(fd);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 || ::send(fd, "\x16", 1, 0) != 1)
            break;
    }
    const qsizetype opened = qsizetype(slow.size());
    const FrontAnswer answer =
        postThroughFront(m_network, m_cluster, QStringLiteral("/power/power"), exampleDesign());
    for (const int fd : slow)
        ::close(fd);
    QCOMPARE(opened, 2000);
    QCOMPARE(answer.status, 200);
    qInfo("a normal request beside 2,000 slow connections: %lld ms", answer.milliseconds);
}

void HttpsClusterUiTest::calculationThroughNginxSurvivesALostServer() {
    QVERIFY(launchOptions({QStringLiteral("--service-url"), m_cluster.url(),
                           QStringLiteral("--ca-certificates"), m_cluster.certificate()}));
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    QCOMPARE(f.session().powerService()->baseAddress(), m_cluster.url());
    QVERIFY(completeDesignOnTheOverview(f));

    QFile accessLog(m_folder.filePath(QStringLiteral("access.log")));
    QVERIFY(accessLog.open(QIODevice::ReadOnly));
    accessLog.readAll();
    const QStringList first = calculate(f);
    QCOMPARE(first.size(), 4);
    // What one calculation sends, as the example's rate limits count it: the table, the smallest
    // detectable effects, the pairwise powers and the curve's points (and, when every power of the table
    // is below 0.8, the size the curve must reach).
    QByteArray sent;
    QVERIFY(QTest::qWaitFor(
        [&] {
            sent += accessLog.readAll();
            return sent.count("\"POST /power/") >= 4;
        },
        10000));
    qInfo("one calculation sent %lld requests:\n%s", qlonglong(sent.count("\"POST /power/")),
          sent.constData());
    QVERIFY(sent.count("\"POST /power/") <= 5);
    // Two groups of 10 and of 20: totals 20 and 40, and a power for each.
    QCOMPARE(first[1], QStringLiteral("20"));
    QCOMPARE(first[3], QStringLiteral("40"));
    QVERIFY(!first[0].isEmpty() && first[0] != QLatin1String("-"));

    // One of the processes dies; nginx sends the next requests to the others, and the
    // refused connection costs the user nothing.
    QVERIFY(m_cluster.killServer(0));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(calculate(f), first);
}

void HttpsClusterUiTest::untrustedCertificateShowsTheServerErrorAlert() {
    // The same service without --ca-certificates: its certificate is checked against the system's
    // authorities, which do not know it.
    QVERIFY(launchOptions({QStringLiteral("--service-url"), m_cluster.url()}));
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    QVERIFY(completeDesignOnTheOverview(f));
    UiDriver& ui = f.ui();
    QVERIFY(ui.click("calculateButton"));
    QVERIFY(f.waitForAnswer());
    ui.settle();
    QTRY_COMPARE(ui.findAll("alert").size(), 1);
    QCOMPARE(ui.find("alertTitle")->property("text").toString(), QStringLiteral("Server Error."));
    const QString message = ui.find("alertMessage")->property("text").toString();
    QVERIFY2(message.startsWith(QLatin1String("The certificate of 127.0.0.1 is not trusted: ")),
             qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("self-signed"), Qt::CaseInsensitive), qPrintable(message));
    QVERIFY(f.state().resultRecords().isEmpty());
    ui.screenshot("calculation-certificate-alert");
    QVERIFY(ui.click("alertButton0"));
    ui.settle();
    QTRY_VERIFY(!ui.isShown("alert"));
    QVERIFY(ui.find("calculateButton")->isEnabled());
}

void HttpsClusterUiTest::caCertificatesNeedsAPemFile() {
    QFile notPem(m_folder.filePath(QStringLiteral("not-a-certificate.pem")));
    QVERIFY(notPem.open(QIODevice::WriteOnly));
    notPem.write("-----BEGIN CERTIFICATE-----\nnot base64 at all\n-----END CERTIFICATE-----\n");
    notPem.close();
    for (const QString& file : {m_folder.filePath(QStringLiteral("missing.pem")), notPem.fileName()}) {
        Settings settings;
        const Settings::Parsed parsed =
            settings.parse({QStringLiteral("sorvex-lite"), QStringLiteral("--ca-certificates"), file});
        QCOMPARE(parsed.action, Settings::Action::Error);
        QCOMPARE(parsed.message,
                 QStringLiteral(
                     "--ca-certificates needs a readable PEM file with at least one certificate, not \"%1\"")
                     .arg(file));
        QVERIFY(settings.certificateAuthorities.isEmpty());
    }
    Settings settings;
    QCOMPARE(settings
                 .parse({QStringLiteral("sorvex-lite"), QStringLiteral("--ca-certificates"),
                         m_cluster.certificate()})
                 .action,
             Settings::Action::Run);
    QCOMPARE(settings.certificateAuthorities.size(), 1);
}

void HttpsClusterUiTest::nginxErrorAnswersAreJson() {
    // nginx refuses a body over 1 MiB itself.
    const FrontAnswer tooLarge =
        postThroughFront(m_network, m_cluster, QStringLiteral("/power/power"), QByteArray(1536 * 1024, ' '));
    QCOMPARE(tooLarge.status, 413);
    QVERIFY2(tooLarge.isJsonError(), tooLarge.body.constData());

    // No process answers: one was killed before, the other two are stopped.
    QVERIFY(m_cluster.signalServer(1, SIGSTOP));
    QVERIFY(m_cluster.signalServer(2, SIGSTOP));
    const FrontAnswer unanswered =
        postThroughFront(m_network, m_cluster, QStringLiteral("/power/power"), exampleDesign());
    QVERIFY(m_cluster.signalServer(1, SIGCONT));
    QVERIFY(m_cluster.signalServer(2, SIGCONT));
    QVERIFY2(unanswered.status == 502 || unanswered.status == 504,
             qPrintable(QString::number(unanswered.status)));
    QVERIFY2(unanswered.isJsonError(), unanswered.body.constData());

    // Beyond 20 requests a second and a burst of 100 from one address, all sent at once (over one HTTP/2
    // connection); the client is told when to come back.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(m_cluster.certificate()));
    std::vector<QNetworkReply*> replies;
    for (int i = 0; i < 150; ++i) {
        QNetworkRequest request(QUrl(m_cluster.url() + QStringLiteral("/healthz")));
        request.setSslConfiguration(tls);
        replies.push_back(m_network.get(request));
    }
    QVERIFY(QTest::qWaitFor(
        [&] {
            return std::all_of(replies.begin(), replies.end(),
                               [](QNetworkReply* r) { return r->isFinished(); });
        },
        30000));
    FrontAnswer limited;
    for (QNetworkReply* reply : replies) {
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 429 &&
            limited.status == 0) {
            limited.status = 429;
            limited.body = reply->readAll();
            limited.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
            limited.retryAfter = reply->rawHeader("Retry-After");
        }
        reply->deleteLater();
    }
    QCOMPARE(limited.status, 429);
    QVERIFY2(limited.isJsonError(), limited.body.constData());
    QCOMPARE(limited.retryAfter, QByteArray("1"));
}

void HttpsClusterUiTest::cleanupTestCase() {
    Settings::current() = Settings();
}

QTEST_MAIN(HttpsClusterUiTest)
#include "tst_https_cluster_ui.moc"
