// SPDX-License-Identifier: GPL-3.0-or-later
// Two researchers plan a study from the welcome screen to the end, in the real QML window,
// offscreen, by clicking and typing only: one solves for power, e-mails the results, saves their
// picture and resets the design; the other solves for sample size, switches to power and back and
// calculates again. Each step checks what the window shows. The calculations go to the built-in
// power server; its answers are checked against the sorvex-power program on the posted document.
#include "AppFixture.h"
#include "TestSettings.h"
#include "UiDriver.h"
#include "Walkthrough.h"

#include "app/Settings.h"
#include "state/StudyPlan.h"

#include "toolkit/AlertView.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

using namespace walkthrough;

namespace {

// The study design document of the last calculation as it was sent: pretty-printed.
QString sentDocument(const StudyPlan& plan) {
    return plan.lastDocument
               ? QString::fromUtf8(QJsonDocument(*plan.lastDocument).toJson(QJsonDocument::Indented))
               : QString();
}

const QString complete = QStringLiteral("complete_icon.png");
const QString incomplete = QStringLiteral("incomplete_icon.png");

// The device's settings for one walkthrough; the earlier ones come back afterwards.
struct Device : TestSettings {
    Device(const QString& sendmail, const QString& album) {
        Settings::current().sendmail = sendmail;
        Settings::current().photoAlbum = album;
    }
};

// The results table as shown: power and sample size of rows 1 to 4.
QStringList resultsTable(UiDriver& ui) {
    QStringList out;
    for (int row = 1; row <= 4; ++row)
        out << ui.text(QStringLiteral("powerResultLabel%1").arg(row)) + " | " +
                   ui.text(QStringLiteral("sampleSizeResultLabel%1").arg(row));
    return out;
}

// Checks the progress alert of a successful calculation (shown from the tap), waits for the
// service's answer, moves the clock on by the 4 s and the 1 s that follow, and waits for the
// results screen.
void progressThenResults(AppFixture& f, const QString& pictureName) {
    UiDriver& ui = f.ui();
    QVERIFY(ui.isShown("alert"));
    QVERIFY(f.waitForAnswer());
    ui.settle();
    QCOMPARE(ui.text("alertTitle"), QStringLiteral("Please wait,\ncalculating power...."));
    QVERIFY(!ui.isShown("alertMessage"));
    // Its one button cancels.
    QCOMPARE(ui.text("alertButton0"), QStringLiteral("Cancel"));
    QQuickItem* spinner = ui.find("activityIndicator");
    QVERIFY(spinner && spinner->property("running").toBool());
    // The spinner fades in.
    QTRY_COMPARE(spinner->property("contentItem").value<QQuickItem*>()->opacity(), 1.0);
    if (!pictureName.isEmpty()) picture(ui, pictureName);
    // The alert stays up for 4 s: just before, it is still there.
    f.clock().advance(3999);
    ui.settle();
    QVERIFY(ui.isShown("alert"));
    f.clock().advance(1);
    ui.settle();
    QTRY_VERIFY(!ui.isShown("alert"));
    QVERIFY(!ui.isShown("powerResultControllerView"));
    f.clock().advance(1000);
    QVERIFY(waitShown(ui, "powerResultControllerView"));
    QTRY_VERIFY(ui.isShown("sendEmailButton"));
    ui.settle();
    QCOMPARE(ui.text("powerTitleLabel"), QStringLiteral("Power"));
    QCOMPARE(ui.text("sampleSizeTitleLabel"), QStringLiteral("Sample Size"));
    QCOMPARE(ui.text("sendEmailButton"), QStringLiteral("Save Results"));
    QVERIFY(ui.isShown("navigationRightItem"));
}

} // namespace

class WalkthroughTest : public QObject {
    Q_OBJECT
private slots:
    // A steady text cursor: the pictures of fields being typed into come out the same every time.
    void initTestCase() { QGuiApplication::styleHints()->setCursorFlashTime(0); }
    void solveForPowerEmailSavePictureAndReset();
    void solveForSampleSizeSwitchAndCalculateAgain();
};

void WalkthroughTest::solveForPowerEmailSavePictureAndReset() {
    FakeSendmail mail;
    QTemporaryDir albumRoot;
    const QString album = albumRoot.filePath(QStringLiteral("SORVEX Lite"));
    Device device(mail.path(), album);
    AppFixture f(AppFixture::Drawing::Quick);
    UiDriver& ui = f.ui();
    QVERIFY(f.session().powerService()->runsBuiltInServer());

    // The welcome screen.
    QVERIFY(waitShown(ui, "SorvexViewController"));
    QCOMPARE(ui.text("titleLabel"), QStringLiteral("SORVEX Lite"));
    QCOMPARE(ui.text("startButton"), QStringLiteral("Start"));
    QCOMPARE(ui.text("learnMoreButton"), QStringLiteral("Learn More"));
    QVERIFY(!ui.isShown("tabBar"));
    picture(ui, "01-welcome");
    QVERIFY(ui.click("startButton"));

    // The design overview, empty.
    QVERIFY(waitShown(ui, "SorvexDesignViewController"));
    QVERIFY(!ui.isShown("SorvexViewController"));
    QVERIFY(ui.isShown("tabBar"));
    QCOMPARE(ui.text("navigationTitle"), QStringLiteral("Design"));
    QCOMPARE(overviewRows(ui), (QList<Row>{{"Solving For", "", incomplete},
                                           {"Type I Error", "", incomplete},
                                           {"Number of Groups", "", incomplete},
                                           {"Relative Group Size", "", incomplete},
                                           {"Smallest Group Size", "", incomplete},
                                           {"Means and Variances", "", incomplete}}));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("0%  Complete"));
    QVERIFY(ui.isShown("resetButton"));
    QVERIFY(!ui.isShown("calculateButton"));
    QVERIFY(!ui.isShown("resetBesideCalculateButton"));
    picture(ui, "02-overview");

    // Solving for power: offered first.
    QVERIFY(openRow(ui, 0, "designSolvingForViewController"));
    QVERIFY(ui.isShown("navigationRightItem"));
    QCOMPARE(ui.text("segmentSegment0"), QStringLiteral("Power"));
    QCOMPARE(ui.text("segmentSegment1"), QStringLiteral("Sample Size"));
    QVERIFY(accessibleChecked(ui, "segmentSegment0"));
    QVERIFY(ui.click("segmentSegment0"));
    picture(ui, "03-solving-for-power");
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui).value(0), (Row{"Solving For", "Power", complete}));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("17%  Complete"));

    // Alpha 0.05: the wheels offer 0.01; the last one is turned to 5 by tapping the rows that
    // come into view.
    QVERIFY(openRow(ui, 1, "designTypeIErrorRate"));
    QCOMPARE(chosenRow(ui, "typeIErrorPickerComponent2", 9), QStringLiteral("1"));
    QVERIFY(ui.click("typeIErrorPickerComponent2Row2"));
    QVERIFY(ui.click("typeIErrorPickerComponent2Row4"));
    QCOMPARE(chosenRow(ui, "typeIErrorPickerComponent0", 1), QStringLiteral("0."));
    QCOMPARE(chosenRow(ui, "typeIErrorPickerComponent1", 10), QStringLiteral("0"));
    QCOMPARE(chosenRow(ui, "typeIErrorPickerComponent2", 9), QStringLiteral("5"));
    picture(ui, "04-type-i-error");
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui).value(1), (Row{"Type I Error", "0.05", complete}));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("34%  Complete"));

    // Three groups.
    QVERIFY(openRow(ui, 2, "designNumberOfGroups"));
    QVERIFY(ui.click("numberOfGroupsPickerComponent0Row1"));
    QCOMPARE(chosenRow(ui, "numberOfGroupsPickerComponent0", 9), QStringLiteral("3"));
    picture(ui, "05-number-of-groups");
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui).value(2), (Row{"Number of Groups", "3", complete}));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("51%  Complete"));

    // Relative sizes 1, 1 and 2: the third slider to its start with the keyboard, then one up.
    QVERIFY(openRow(ui, 3, "relativeSizeViewController"));
    QVERIFY(ui.isShown("slider3") && !ui.isShown("slider4"));
    QVERIFY(ui.click("slider3"));
    for (int i = 0; i < 10; ++i)
        ui.key(Qt::Key_Left);
    ui.key(Qt::Key_Right);
    QCOMPARE(ui.text("relSizeLabel1"), QStringLiteral("1"));
    QCOMPARE(ui.text("relSizeLabel2"), QStringLiteral("1"));
    QCOMPARE(ui.text("relSizeLabel3"), QStringLiteral("2"));
    picture(ui, "06-relative-group-sizes");
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui).value(3), (Row{"Relative Group Size", "Unequal", complete}));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("68%  Complete"));

    // Smallest group sizes 10 and 20.
    QVERIFY(openRow(ui, 4, "designSmallestGroupSize"));
    QVERIFY(ui.type("smallestGroupSizeTextField1", "10"));
    QVERIFY(ui.type("smallestGroupSizeTextField2", "20"));
    QVERIFY(ui.click("doneButton"));
    QCOMPARE(ui.text("smallestGroupSizeTextField1"), QStringLiteral("10"));
    QCOMPARE(ui.text("smallestGroupSizeTextField2"), QStringLiteral("20"));
    QCOMPARE(ui.text("smallestGroupSizeTextField3"), QString());
    picture(ui, "07-smallest-group-size");
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui).value(4), (Row{"Smallest Group Size", "Complete", complete}));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("85%  Complete"));
    QVERIFY(!ui.isShown("calculateButton"));

    // Means 0, 1.5 and 3, variance 4.
    QVERIFY(openRow(ui, 5, "designMeansAndVariance"));
    QVERIFY(ui.isShown("meanGroup3") && !ui.isShown("meanGroup4"));
    QVERIFY(ui.type("meanGroup1", "0"));
    QVERIFY(ui.type("meanGroup2", "1.5"));
    QVERIFY(ui.type("meanGroup3", "3"));
    QVERIFY(ui.type("varianceGroup1", "4"));
    QVERIFY(ui.click("doneButton"));
    picture(ui, "08-means-and-variance");
    QVERIFY(back(ui));

    // Complete: calculate and the second reset button are offered.
    QCOMPARE(overviewRows(ui), (QList<Row>{{"Solving For", "Power", complete},
                                           {"Type I Error", "0.05", complete},
                                           {"Number of Groups", "3", complete},
                                           {"Relative Group Size", "Unequal", complete},
                                           {"Smallest Group Size", "Complete", complete},
                                           {"Means and Variances", "Complete", complete}}));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("100%  Complete"));
    QVERIFY(ui.isShown("calculateButton"));
    QVERIFY(ui.isShown("resetBesideCalculateButton"));
    QVERIFY(!ui.isShown("resetButton"));
    picture(ui, "09-overview-complete");

    // Calculate.
    QVERIFY(ui.click("calculateButton"));
    progressThenResults(f, "10-calculating");

    // The table: the answer of the program for the posted document, powers cut to five
    // characters, the two sizes in the first two rows, "-" in the rows without a size.
    const QString document = sentDocument(f.state());
    QVERIFY(document.contains(QStringLiteral("\"1.5\"")));
    const QJsonArray expected = programAnswer(document, QStringLiteral("power"));
    QCOMPARE(expected.size(), 2);
    const auto power = [&](int i) { return shortestDecimalText(expected[i]["actualPower"].toDouble()); };
    const auto total = [&](int i) { return shortestDecimalText(expected[i]["totalSampleSize"].toDouble()); };
    QCOMPARE(resultsTable(ui), (QStringList{power(0).left(5) + " | " + total(0),
                                            power(1).left(5) + " | " + total(1), "- | -", "- | -"}));
    // Sizes 10 and 20 for the smallest groups of relative sizes 1, 1, 2: totals 40 and 80.
    QCOMPARE(total(0), QStringLiteral("40"));
    QCOMPARE(total(1), QStringLiteral("80"));
    QVERIFY(expected[0]["actualPower"].toDouble() < expected[1]["actualPower"].toDouble());
    // The power curve below the table comes from one further request to the built-in server.
    QTRY_VERIFY_WITH_TIMEOUT(ui.isShown("powerCurve") && ui.isShown("powerCurveMark1"), 20000);
    picture(ui, "11-results-power");

    // E-mail the results: the composer with its two attachments, an address typed, sent.
    QVERIFY(ui.click("sendEmailButton"));
    QVERIFY(ui.isShown("actionSheet"));
    QCOMPARE(ui.text("actionSheetTitle"), QStringLiteral("Save Results"));
    QCOMPARE((QStringList{ui.text("actionSheetButton0"), ui.text("actionSheetButton1"),
                          ui.text("actionSheetButton2"), ui.text("actionSheetButton3"),
                          ui.text("actionSheetButton4"), ui.text("actionSheetButton5")}),
             (QStringList{"Reset Design", "Email Results", "Save As Image", "Save Files", "Copy Results",
                          "Cancel"}));
    picture(ui, "12-save-results");
    QVERIFY(ui.click("actionSheetButton1"));
    QVERIFY(!ui.isShown("actionSheet"));
    QVERIFY(waitShown(ui, "MailComposeViewController"));
    QCOMPARE(ui.text("subjectField"), QStringLiteral("SORVEX Lite Power Results"));
    QCOMPARE(ui.text("toField"), QString());
    QVERIFY(ui.text("mailAttachmentTitle0").startsWith(QStringLiteral("SORVEXPowerResults.csv (")));
    QVERIFY(ui.text("mailAttachmentTitle1").startsWith(QStringLiteral("SORVEXLiteStudyDesign.json (")));
    QVERIFY(
        ui.text("bodyField").startsWith(QStringLiteral("Thank you for using the SORVEX Lite application.")));
    QVERIFY(!ui.find("sendButton")->isEnabled());
    QVERIFY(ui.type("toField", "researcher@example.org"));
    QVERIFY(ui.find("sendButton")->isEnabled());
    picture(ui, "13-email");
    QVERIFY(ui.click("sendButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!ui.isShown("MailComposeViewController"), 20000);
    QVERIFY(ui.isShown("powerResultControllerView"));
    QVERIFY(!ui.isShown("alert"));

    // What the mail program got: the results file and the design document.
    QCOMPARE(mail.arguments(), QByteArray("-t\n-i\n"));
    const ParsedMail sent = parseMail(mail.message());
    QCOMPARE(sent.to, QStringList{"researcher@example.org"});
    QCOMPARE(sent.subject, QStringLiteral("SORVEX Lite Power Results"));
    QVERIFY(sent.body.contains(Settings::current().infoUrl));
    QCOMPARE(sent.attachments.size(), 4);
    QCOMPARE(sent.attachments[2].fileName, QStringLiteral("SORVEXPowerCurve.png"));
    QCOMPARE(sent.attachments[3].fileName, QStringLiteral("SORVEXReport.pdf"));
    QCOMPARE(sent.attachments[0].fileName, QStringLiteral("SORVEXPowerResults.csv"));
    const auto csvLine = [&](int i) {
        return QStringLiteral("UNIREP,%1,%2,1.0,1.0,0.05,%1,CONDITIONAL,null,null,null\n")
            .arg(power(i), total(i));
    };
    QCOMPARE(QString::fromUtf8(sent.attachments[0].data),
             QStringLiteral("test,actualPower,Total Sample Size,betaScale,sigmaScale,alpha,nominalPower,"
                            "powerMethod,quantile,ciLower,ciUpper\n") +
                 csvLine(0) + csvLine(1));
    QCOMPARE(sent.attachments[1].fileName, QStringLiteral("SORVEXLiteStudyDesign.json"));
    QCOMPARE(QJsonDocument::fromJson(sent.attachments[1].data).object(),
             QJsonDocument::fromJson(document.toUtf8()).object());

    // Save the picture: a PNG of the results screen in the photo album folder.
    QVERIFY(ui.click("sendEmailButton"));
    QVERIFY(ui.click("actionSheetButton2"));
    QVERIFY(!ui.isShown("actionSheet"));
    const QStringList pictures = QDir(album).entryList({QStringLiteral("*.png")}, QDir::Files);
    QCOMPARE(pictures.size(), 1);
    QImageReader reader(QDir(album).filePath(pictures[0]));
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), QSize(390, 844 - 48 - 58));

    // Reset, confirmed: the table keeps the old values until the user goes back.
    QVERIFY(ui.click("sendEmailButton"));
    QVERIFY(ui.click("actionSheetButton0"));
    QVERIFY(ui.isShown("alert"));
    QCOMPARE(ui.text("alertTitle"), QStringLiteral("RESET Design"));
    QCOMPARE(ui.text("alertMessage"), QStringLiteral("Sure you want to continue?"));
    QCOMPARE(ui.text("alertButton0"), QStringLiteral("Cancel"));
    QCOMPARE(ui.text("alertButton1"), QStringLiteral("OK"));
    picture(ui, "14-reset-design");
    QVERIFY(ui.click("alertButton1"));
    QTRY_VERIFY(!ui.isShown("alert"));
    QCOMPARE(resultsTable(ui).value(0), power(0).left(5) + " | " + total(0));

    // Back on the overview the design is empty again.
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui), (QList<Row>{{"Solving For", "", incomplete},
                                           {"Type I Error", "", incomplete},
                                           {"Number of Groups", "", incomplete},
                                           {"Relative Group Size", "", incomplete},
                                           {"Smallest Group Size", "", incomplete},
                                           {"Means and Variances", "", incomplete}}));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("0%  Complete"));
    QVERIFY(ui.isShown("resetButton"));
    QVERIFY(!ui.isShown("calculateButton"));
    picture(ui, "15-overview-after-reset");
    // The number of groups is gone too: the means step asks for it first.
    QVERIFY(ui.click("designTableCell0_5"));
    QVERIFY(ui.isShown("alert"));
    QCOMPARE(ui.text("alertMessage"), QStringLiteral("Please Select Number of Groups First"));
    QVERIFY(ui.click("alertButton0"));
    QTRY_VERIFY(!ui.isShown("alert"));
    QVERIFY(ui.isShown("SorvexDesignViewController"));
}

void WalkthroughTest::solveForSampleSizeSwitchAndCalculateAgain() {
    AppFixture f(AppFixture::Drawing::Quick);
    UiDriver& ui = f.ui();
    QVERIFY(waitShown(ui, "SorvexViewController"));
    QVERIFY(ui.click("startButton"));
    QVERIFY(waitShown(ui, "SorvexDesignViewController"));

    // Solving for sample size: the overview lists the nominal power step as "Power".
    QVERIFY(openRow(ui, 0, "designSolvingForViewController"));
    QVERIFY(ui.click("segmentSegment1"));
    QVERIFY(accessibleChecked(ui, "segmentSegment1"));
    QVERIFY(!accessibleChecked(ui, "segmentSegment0"));
    picture(ui, "16-solving-for-sample-size");
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui), (QList<Row>{{"Solving For", "Sample Size", complete},
                                           {"Power", "", incomplete},
                                           {"Type I Error", "", incomplete},
                                           {"Number of Groups", "", incomplete},
                                           {"Relative Group Size", "", incomplete},
                                           {"Means and Variances", "", incomplete}}));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("17%  Complete"));

    // Two nominal powers, 0.80 and 0.95.
    QVERIFY(openRow(ui, 1, "powerViewController"));
    QCOMPARE(accessibleName(ui, "checkBox1"), QStringLiteral("Nominal power 0.80"));
    QCOMPARE(accessibleName(ui, "checkBox4"), QStringLiteral("Nominal power 0.975"));
    QVERIFY(ui.click("checkBox1"));
    QVERIFY(ui.click("checkBox3"));
    const auto ticked = [&] {
        return QList<bool>{accessibleChecked(ui, "checkBox1"), accessibleChecked(ui, "checkBox2"),
                           accessibleChecked(ui, "checkBox3"), accessibleChecked(ui, "checkBox4")};
    };
    QCOMPARE(ticked(), (QList<bool>{true, false, true, false}));
    picture(ui, "17-nominal-power");
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui).value(1), (Row{"Power", "Complete", complete}));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("34%  Complete"));

    // The type I error as the wheels offer it, 0.01.
    QVERIFY(openRow(ui, 2, "designTypeIErrorRate"));
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui).value(2), (Row{"Type I Error", "0.01", complete}));

    // Four groups of equal size.
    QVERIFY(openRow(ui, 3, "designNumberOfGroups"));
    QVERIFY(ui.click("numberOfGroupsPickerComponent0Row2"));
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui).value(3), (Row{"Number of Groups", "4", complete}));
    QVERIFY(openRow(ui, 4, "relativeSizeViewController"));
    QVERIFY(ui.isShown("slider4") && !ui.isShown("slider5"));
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui).value(4), (Row{"Relative Group Size", "Equal", complete}));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("85%  Complete"));

    // Means 0, 1,5 (with a decimal comma), 2 and 3; variance 4.
    QVERIFY(openRow(ui, 5, "designMeansAndVariance"));
    QVERIFY(ui.type("meanGroup1", "0"));
    QVERIFY(ui.type("meanGroup2", "1,5"));
    QVERIFY(ui.type("meanGroup3", "2"));
    QVERIFY(ui.type("meanGroup4", "3"));
    QVERIFY(ui.type("varianceGroup1", "4"));
    QVERIFY(ui.click("doneButton"));
    QCOMPARE(ui.text("meanGroup2"), QStringLiteral("1,5"));
    picture(ui, "18-means-with-decimal-comma");
    QVERIFY(back(ui));
    const QList<Row> completeRows{
        {"Solving For", "Sample Size", complete},   {"Power", "Complete", complete},
        {"Type I Error", "0.01", complete},         {"Number of Groups", "4", complete},
        {"Relative Group Size", "Equal", complete}, {"Means and Variances", "Complete", complete}};
    QCOMPARE(overviewRows(ui), completeRows);
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("100%  Complete"));
    QVERIFY(ui.isShown("calculateButton"));
    picture(ui, "19-overview-sample-size-complete");

    // Calculate: the left column shows the nominal powers the service answers, the right one
    // the total sample size that reaches each; the unticked rows show "-".
    QVERIFY(ui.click("calculateButton"));
    progressThenResults(f, QString());
    const QString document = sentDocument(f.state());
    QVERIFY2(document.contains(QStringLiteral("\"1,5\"")), qPrintable(document)); // sent as typed
    const QJsonArray expected = programAnswer(document, QStringLiteral("samplesize"));
    QCOMPARE(expected.size(), 2);
    // The comma reads as a decimal point: the same answer as for 1.5.
    QCOMPARE(programAnswer(QString(document).replace(QStringLiteral("\"1,5\""), QStringLiteral("\"1.5\"")),
                           QStringLiteral("samplesize")),
             expected);
    const auto nominal = [&](int i) {
        return shortestDecimalText(expected[i]["nominalPower"]["value"].toDouble());
    };
    const auto total = [&](int i) { return shortestDecimalText(expected[i]["totalSampleSize"].toDouble()); };
    QCOMPARE(nominal(0), QStringLiteral("0.8"));
    QCOMPARE(nominal(1), QStringLiteral("0.95"));
    const QStringList table{nominal(0) + " | " + total(0), "- | -", nominal(1) + " | " + total(1), "- | -"};
    QCOMPARE(resultsTable(ui), table);
    // Four equal groups: totals are multiples of four, and a higher power needs more participants.
    QCOMPARE(total(0).toInt() % 4, 0);
    QVERIFY(total(0).toInt() < total(1).toInt());
    QVERIFY(expected[0]["actualPower"].toDouble() >= 0.8 && expected[1]["actualPower"].toDouble() >= 0.95);
    // The power curve below the table comes from one further request to the built-in server.
    QTRY_VERIFY_WITH_TIMEOUT(ui.isShown("powerCurve") && ui.isShown("powerCurveMark1"), 20000);
    picture(ui, "20-results-sample-size");
    QVERIFY(back(ui));
    QVERIFY(ui.find("calculateButton")->isEnabled());

    // Switched to power, the overview lists the smallest group size step, not yet done: five of six
    // steps, and no calculate.
    QVERIFY(openRow(ui, 0, "designSolvingForViewController"));
    QVERIFY(accessibleChecked(ui, "segmentSegment1"));
    QVERIFY(ui.click("segmentSegment0"));
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui), (QList<Row>{{"Solving For", "Power", complete},
                                           {"Type I Error", "0.01", complete},
                                           {"Number of Groups", "4", complete},
                                           {"Relative Group Size", "Equal", complete},
                                           {"Smallest Group Size", "", incomplete},
                                           {"Means and Variances", "Complete", complete}}));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("85%  Complete"));
    QVERIFY(!ui.isShown("calculateButton"));
    picture(ui, "21-overview-switched-to-power");

    // And back to sample size: the same boxes are ticked again.
    QVERIFY(openRow(ui, 0, "designSolvingForViewController"));
    QVERIFY(ui.click("segmentSegment1"));
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui), completeRows);
    QVERIFY(openRow(ui, 1, "powerViewController"));
    QCOMPARE(ticked(), (QList<bool>{true, false, true, false}));
    QVERIFY(back(ui));
    QCOMPARE(overviewRows(ui), completeRows);
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("100%  Complete"));

    // Calculate again: the same document, the same table.
    QVERIFY(ui.click("calculateButton"));
    progressThenResults(f, QString());
    QCOMPARE(sentDocument(f.state()), document);
    QCOMPARE(resultsTable(ui), table);
    // The power curve below the table comes from one further request to the built-in server.
    QTRY_VERIFY_WITH_TIMEOUT(ui.isShown("powerCurve") && ui.isShown("powerCurveMark1"), 20000);
    picture(ui, "22-results-again");
}

QTEST_MAIN(WalkthroughTest)
#include "tst_walkthrough.moc"
