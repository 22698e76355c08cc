// A whole calculation in the real QML window, offscreen, as a person does it: every step of the
// design filled in through its screen, calculate tapped, the progress alert seen, the clock moved
// on, and the results table read with the built-in power server's numbers.
#include "AppFixture.h"
#include "DesignFixtures.h"
#include "FaultServer.h"
#include "UiDriver.h"

#include "state/DesignValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

namespace {

// What the sorvex-power program answers for the document.
QJsonArray programAnswer(const QString& document) {
    QTemporaryFile file;
    if (!file.open()) return {};
    file.write(document.toUtf8());
    file.close();
    QProcess program;
    program.start(QStringLiteral(SORVEX_POWER_PROGRAM),
                  {QStringLiteral("--solve"), QStringLiteral("power"), file.fileName()});
    if (!program.waitForFinished(30000) || program.exitCode() != 0) return {};
    return QJsonDocument::fromJson(program.readAllStandardOutput()).array();
}

// Opens a row of the overview and waits for its step screen.
bool openRow(UiDriver& ui, int row, const QString& screen) {
    if (!ui.click(QStringLiteral("designTableCell0_%1").arg(row))) return false;
    ui.settle();
    return QTest::qWaitFor([&] { return ui.isShown(screen); }, 5000);
}

bool back(UiDriver& ui) {
    const bool clicked = ui.click(QStringLiteral("backButton"));
    ui.settle();
    return clicked &&
           QTest::qWaitFor([&] { return ui.isShown(QStringLiteral("SorvexDesignViewController")); }, 5000);
}

} // namespace

class CalculationUiTest : public QObject {
    Q_OBJECT
private slots:
    void completeDesignCalculateAndSeeTheResults();
    void failedCalculationShowsItsAlert();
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
    QCOMPARE(f.state().numberOfGroups, QStringLiteral("3"));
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
    QCOMPARE(f.state().solvingFor, QStringLiteral("Power"));
    QVERIFY(!f.designTop()->view()->isUserInteractionEnabled());

    // The answer of the built-in server brings the progress alert with its spinner.
    QTRY_VERIFY_WITH_TIMEOUT(ui.isShown("alert"), 20000);
    ui.settle();
    QCOMPARE(ui.find("alertTitle")->property("text").toString(),
             QStringLiteral("Please wait,\ncalculating power...."));
    QVERIFY(!ui.isShown("alertButton0"));
    QQuickItem* spinner = ui.find("activityIndicator");
    QVERIFY(spinner);
    QVERIFY(spinner->property("running").toBool());
    QQuickItem* box = ui.find("alert");
    const QRectF boxRect = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
    const QRectF spinRect = spinner->mapRectToScene(QRectF(0, 0, spinner->width(), spinner->height()));
    QVERIFY(boxRect.contains(spinRect));
    QCOMPARE(spinRect.center().x(), boxRect.center().x());
    QCOMPARE(boxRect.bottom() - spinRect.center().y(), 40.0);
    QQuickItem* title = ui.find("alertTitle");
    QVERIFY(!title->mapRectToScene(QRectF(0, 0, title->width(), title->height())).intersects(spinRect));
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
    const QJsonArray expected = programAnswer(f.state().jSONFileContents);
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
}

void CalculationUiTest::failedCalculationShowsItsAlert() {
    FaultServer server(FaultServer::http(500, "application/json", R"({"error":"internal"})"));
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    f.session().powerService()->setBaseAddress(server.baseAddress());
    // A complete design set directly; the overview shows it once it is shown again.
    completePowerDesign(f.state());
    UiDriver& ui = f.ui();
    QVERIFY(ui.click("tabBarButton2"));
    QVERIFY(ui.click("tabBarButton1"));
    ui.settle();
    QTRY_VERIFY(ui.isShown("calculateButton"));
    QVERIFY(ui.click("calculateButton"));

    QTRY_VERIFY_WITH_TIMEOUT(ui.isShown("alert"), 20000);
    ui.settle();
    QCOMPARE(ui.find("alertTitle")->property("text").toString(), QStringLiteral("Calculation Error."));
    QCOMPARE(ui.find("alertMessage")->property("text").toString(),
             QStringLiteral("Smallest group size too large. Please try another value."));
    QCOMPARE(ui.text("alertButton0"), QStringLiteral("OK"));
    ui.screenshot("calculation-error-alert");
    QVERIFY(ui.click("alertButton0"));
    ui.settle();
    QTRY_VERIFY(!ui.isShown("alert"));
    // Calculate is usable again at once.
    QVERIFY(ui.find("calculateButton")->isEnabled());
    QCOMPARE(server.requestCount(), 1);
}

QTEST_MAIN(CalculationUiTest)
#include "tst_calculation_ui.moc"
