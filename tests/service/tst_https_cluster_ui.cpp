// The application against an HTTPS power service of two server processes behind nginx, run by
// deploy/run-local-cluster.sh on 127.0.0.1 with a certificate it makes for the run: a calculation
// through the real window with --ca-certificates, the same calculation again after one process is
// killed, and the certificate alert without the option.
#include "AppFixture.h"
#include "DesignFixtures.h"
#include "UiDriver.h"

#include "app/Settings.h"
#include "state/StudyPlan.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// deploy/run-local-cluster.sh with two servers, for as long as the object lives.
class LocalCluster {
public:
    bool start(const QString& folder) {
        m_script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_script.start(QStringLiteral("bash"),
                       {QStringLiteral(SORVEX_CLUSTER_SCRIPT), QStringLiteral("--servers"),
                        QStringLiteral("2"), QStringLiteral("--threads"), QStringLiteral("2"),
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
        return ready && !m_url.isEmpty() && m_serverPids.size() == 2;
    }
    ~LocalCluster() {
        if (m_script.state() == QProcess::NotRunning) return;
        m_script.terminate();
        m_script.waitForFinished(30000);
    }

    QString url() const { return m_url; }
    QString certificate() const { return m_certificate; }
    bool killServer(int index) { return ::kill(pid_t(m_serverPids.value(index)), SIGKILL) == 0; }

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
    if (!ui.click("tabBarButton2") || !ui.click("tabBarButton1")) return false;
    ui.settle();
    return QTest::qWaitFor([&] { return ui.isShown("calculateButton"); }, 5000);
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

} // namespace

class HttpsClusterUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void calculationThroughNginxSurvivesALostServer();
    void untrustedCertificateShowsTheServerErrorAlert();
    void caCertificatesNeedsAPemFile();
    void cleanupTestCase();

private:
    QTemporaryDir m_folder;
    LocalCluster m_cluster;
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

void HttpsClusterUiTest::calculationThroughNginxSurvivesALostServer() {
    QVERIFY(launchOptions({QStringLiteral("--service-url"), m_cluster.url(),
                           QStringLiteral("--ca-certificates"), m_cluster.certificate()}));
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    QCOMPARE(f.session().powerService()->baseAddress(), m_cluster.url());
    QVERIFY(completeDesignOnTheOverview(f));

    const QStringList first = calculate(f);
    QCOMPARE(first.size(), 4);
    // Two groups of 10 and of 20: totals 20 and 40, and a power for each.
    QCOMPARE(first[1], QStringLiteral("20"));
    QCOMPARE(first[3], QStringLiteral("40"));
    QVERIFY(!first[0].isEmpty() && first[0] != QLatin1String("-"));

    // One of the two processes dies; nginx sends the next requests to the other one, and the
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

void HttpsClusterUiTest::cleanupTestCase() {
    Settings::current() = Settings();
}

QTEST_MAIN(HttpsClusterUiTest)
#include "tst_https_cluster_ui.moc"
