// SPDX-License-Identifier: GPL-3.0-or-later
// The power curve through the real results screen: drawn below the table with its marked rows and dashed
// nominal powers where the curve puts them, the lines under it, in the screen's picture; a failed curve
// request; the curve as the e-mail's third attachment; and "Save Files" with its two alerts.
#include "AppFixture.h"
#include "CalculatedDesigns.h"
#include "MailTestSupport.h"
#include "ResultsScreen.h"
#include "UiDriver.h"

#include "app/Settings.h"
#include "results/SorvexPowerResultViewController.h"
#include "service/PowerServiceEndpoint.h"

#include "toolkit/ActionSheet.h"
#include "toolkit/AlertView.h"
#include "toolkit/MailComposeViewController.h"
#include "toolkit/Storyboard.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

bool isMarkRed(QRgb c) {
    return qRed(c) > 180 && qGreen(c) < 110 && qBlue(c) < 110;
}

QRgb pixelAt(const QImage& window, QQuickItem* item) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    return window.pixel(centre.toPoint());
}

// Sends the e-mail through the composer to the stand-in mail program and reads it back.
ParsedMail sendResultsEmail(SorvexPowerResultViewController* screen, FakeSendmail& program) {
    if (!screen->saveResultsButton || !screen->saveResultsButton->touchDown()) return {};
    tk::ActionSheet::visibleSheets().value(0)->userTap(1);
    auto* composer = qobject_cast<tk::MailComposeViewController*>(screen->modalViewController());
    if (!composer) return {};
    composer->toField->userType("researcher@example.org");
    QSignalSpy closed(screen, &tk::ViewController::modalViewControllerChanged);
    composer->sendButton->tap();
    closed.wait(10000);
    return parseMail(program.message());
}

} // namespace

class PowerCurveUiTest : public QObject {
    Q_OBJECT
private slots:
    void marksAndDashedLinesWhereTheCurveIsDrawn_data();
    void marksAndDashedLinesWhereTheCurveIsDrawn();
    void failedCurveRequestLeavesTheTableIntact();
    void wheelAndPageKeysScrollTableAndCurveInASmallWindow();
    void emailCarriesTheCurveAtItsDrawnSize();
    void saveFilesWritesTheEmailsAttachments();
    void saveFilesIntoAnUnwritableFolderSaysWhy();
};

void PowerCurveUiTest::marksAndDashedLinesWhereTheCurveIsDrawn_data() {
    QTest::addColumn<CalculatedDesign>("design");
    QTest::addColumn<QList<double>>("dashed");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("picture");
    QTest::newRow("power: no dashed lines")
        << workedExample() << QList<double>{} << "N = 40: 10, 10, 20 per group, power 0.932"
        << "curve-power";
    QTest::newRow("sample size: the ticked powers dashed")
        << solvingForSampleSize(sixGroups(), {0, 2}) << QList<double>{0.8, 0.95} << ""
        << "curve-sample-size";
    QTest::newRow("power, every row below 0.8: on to the total that reaches it")
        << sixGroups() << QList<double>{} << "N = 50: 5, 10, 5, 10, 5, 15 per group, power "
        << "curve-power-on-to-0.8";
    QTest::newRow("totals 11 to 11,000 on a logarithmic axis")
        << wideRange() << QList<double>{} << "N = 11: 1, 10 per group, power "
        << "curve-log-axis";
}

void PowerCurveUiTest::marksAndDashedLinesWhereTheCurveIsDrawn() {
    QFETCH(CalculatedDesign, design);
    QFETCH(QList<double>, dashed);
    QFETCH(QString, firstLine);
    QFETCH(QString, picture);
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* screen = openResults(f, design);
    UiDriver& ui = f.ui();
    PowerCurve* curve = screen->powerCurve;
    QVERIFY(curve->isShown());
    QQuickItem* plot = ui.find("powerCurve");
    QVERIFY(plot);
    QVERIFY(!ui.isShown("powerCurveUnavailableLabel"));
    // Below the table, button and footer, within the window at its launch size.
    QVERIFY(plot->mapToScene(QPointF(0, 0)).y() >
            ui.find("sendEmailButton")->mapToScene(QPointF(0, ui.find("sendEmailButton")->height())).y());
    QVERIFY(plot->mapToScene(QPointF(0, plot->height())).y() <= ui.window()->height());
    const QImage window = ui.grab().convertToFormat(QImage::Format_ARGB32);

    // A marked point per row of the table, with its total and power, red where it is.
    QCOMPARE(curve->rows().size(), 2);
    for (const ResultRow& row : curve->rows()) {
        QQuickItem* mark = ui.find(QStringLiteral("powerCurveMark%1").arg(row.tableRow));
        QVERIFY2(mark, qPrintable(QString::number(row.tableRow)));
        QCOMPARE(mark->parentItem(), plot);
        QCOMPARE(mark->property("total").toLongLong(), row.total);
        QCOMPARE(mark->property("power").toDouble(), row.power);
        QCOMPARE(mark->property("label").toString(), QString::number(row.total));
        QVERIFY2(isMarkRed(pixelAt(window, mark)), qPrintable(QColor(pixelAt(window, mark)).name()));
    }
    // The dashed lines: one per ticked nominal power, at its height, none when solving for power.
    QList<double> found;
    for (int row = 1; row <= 4; ++row)
        if (QQuickItem* line = ui.find(QStringLiteral("powerCurveTarget%1").arg(row))) {
            found << line->property("power").toDouble();
            int dark = 0;
            const QPointF left = line->mapToScene(QPointF(0, line->height() / 2));
            for (int x = 0; x < int(line->width()); ++x)
                dark += qGray(window.pixel(int(left.x()) + x, int(left.y()))) < 200;
            QVERIFY2(dark > line->width() / 4 && dark < line->width() * 0.9,
                     qPrintable(QString::number(dark)));
        }
    QCOMPARE(found, dashed);

    // One line per row and the effect size under the curve.
    QCOMPARE(ui.text("resultLine1"), curve->rowLines().value(0));
    if (!firstLine.isEmpty())
        QVERIFY2(ui.text("resultLine1").startsWith(firstLine), qPrintable(ui.text("resultLine1")));
    QCOMPARE(ui.text("resultLine2"), curve->rowLines().value(1));
    QVERIFY(ui.text("effectSizeLine").startsWith("Cohen's f = "));
    // One number, one way: the line gives the row's number as its cell shows it.
    const QString cell = ui.text(QStringLiteral("powerResultLabel%1").arg(curve->rows().value(0).tableRow));
    QVERIFY2(ui.text("resultLine1")
                 .endsWith(dashed.isEmpty() ? "power " + cell : "(target " + targetText(cell) + ")"),
             qPrintable(ui.text("resultLine1") + " / " + cell));
    ui.screenshot(picture);

    // The screen's picture (Save As Image) has the curve as shown.
    QTemporaryDir album;
    Settings::current().photoAlbum = album.path();
    QVERIFY(screen->saveResultsButton->touchDown());
    QVERIFY(tk::ActionSheet::visibleSheets().value(0)->userTap(2));
    const QStringList files = QDir(album.path()).entryList({"*.png"});
    QCOMPARE(files.size(), 1);
    const QImage saved(album.filePath(files[0]));
    QQuickItem* screenItem = ui.find("powerResultControllerView");
    QQuickItem* mark = ui.find("powerCurveMark1");
    const QPointF inPicture = mark->mapToItem(screenItem, QPointF(mark->width() / 2, mark->height() / 2));
    QVERIFY(isMarkRed(saved.pixel(inPicture.toPoint())));
}

void PowerCurveUiTest::failedCurveRequestLeavesTheTableIntact() {
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* screen = openResults(f, workedExample(), [] {
        PowerServiceEndpoint::current()->setBaseAddress("http://127.0.0.1:1"); // nothing listens there
    });
    UiDriver& ui = f.ui();
    QVERIFY(screen->powerCurve->isUnavailable());
    QVERIFY(!ui.isShown("powerCurve"));
    QVERIFY(!ui.isShown("powerCurveMark1"));
    QCOMPARE(ui.text("powerCurveUnavailableLabel"), QStringLiteral("Power curve not available"));
    QCOMPARE(ui.text("powerResultLabel1"), QStringLiteral("0.932"));
    QCOMPARE(ui.text("sampleSizeResultLabel1"), QStringLiteral("40"));
    QCOMPARE(ui.text("sampleSizeResultLabel2"), QStringLiteral("80"));
    QCOMPARE(ui.text("powerResultLabel3"), QStringLiteral("-"));
    QVERIFY(ui.isShown("sendEmailButton"));
    QCOMPARE(ui.text("resultLine1"), QStringLiteral("N = 40: 10, 10, 20 per group, power 0.932"));
    ui.screenshot("curve-not-available");
}

void PowerCurveUiTest::wheelAndPageKeysScrollTableAndCurveInASmallWindow() {
    AppFixture f(AppFixture::Drawing::Quick);
    openResults(f, solvingForSampleSize(sixGroups(), {0, 1, 2, 3}));
    UiDriver& ui = f.ui();
    ui.window()->resize(390, 560);
    ui.settle();
    QQuickItem* page = ui.find("resultsPage");
    QQuickItem* lastLine = ui.find("effectSizeLine");
    QVERIFY(page && lastLine);
    const auto pageBottom = [page] { return page->mapToScene(QPointF(0, page->height())).y(); };
    const auto lineBottom = [lastLine] { return lastLine->mapToScene(QPointF(0, lastLine->height())).y(); };
    QVERIFY(lineBottom() > pageBottom());
    // The wheel over the table scrolls the page: table and curve move together.
    const QPointF over = ui.find("resultsTable")->mapToScene(QPointF(100, 100));
    for (int i = 0; i < 12 && lineBottom() > pageBottom() + 0.5; ++i) {
        QWheelEvent wheel(over, ui.window()->mapToGlobal(over.toPoint()), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.setTimestamp(ulong(1000 + 500 * i)); // notches half a second apart, as a hand turns it
        QCoreApplication::sendEvent(ui.window(), &wheel);
        QTRY_VERIFY(!page->property("moving").toBool());
    }
    QVERIFY(page->property("contentY").toReal() > 0);
    QTRY_VERIFY2(lineBottom() <= pageBottom() + 0.5,
                 qPrintable(QStringLiteral("%1 > %2, contentY %3 of %4, height %5")
                                .arg(lineBottom())
                                .arg(pageBottom())
                                .arg(page->property("contentY").toReal())
                                .arg(page->property("contentHeight").toReal())
                                .arg(page->height())));
    ui.screenshot("curve-small-window-scrolled");

    // From the keyboard: Page Up with the focus on Save Results scrolls back, Page Down down again.
    page->setProperty("contentY", 0);
    QVERIFY(ui.click("sendEmailButton"));
    ui.key(Qt::Key_Escape); // the sheet closes, the button keeps the focus
    QVERIFY(!ui.isShown("actionSheet"));
    ui.key(Qt::Key_PageDown);
    ui.key(Qt::Key_PageDown);
    QVERIFY(lineBottom() <= pageBottom() + 0.5);
    ui.key(Qt::Key_PageUp);
    ui.key(Qt::Key_PageUp);
    QCOMPARE(page->property("contentY").toReal(), 0.0);
}

void PowerCurveUiTest::emailCarriesTheCurveAtItsDrawnSize() {
    FakeSendmail program;
    Device device(program.path(), QString());
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* screen = openResults(f, workedExample());
    QQuickItem* plot = f.ui().find("powerCurve");
    QVERIFY(plot);
    const ParsedMail mail = sendResultsEmail(screen, program);
    QCOMPARE(mail.attachments.size(), 4);
    QCOMPARE(mail.attachments[0].fileName, QStringLiteral("SORVEXPowerResults.csv"));
    QCOMPARE(mail.attachments[1].fileName, QStringLiteral("SORVEXLiteStudyDesign.json"));
    QCOMPARE(mail.attachments[2].fileName, QStringLiteral("SORVEXPowerCurve.png"));
    QCOMPARE(mail.attachments[2].mimeType, QStringLiteral("image/png"));
    const QImage png = QImage::fromData(mail.attachments[2].data, "PNG");
    png.save(UiDriver::outputDir() + "/curve-email-picture.png");
    // Twice the size the screen draws, with the design written under the curve.
    QCOMPARE(png.width(), 2 * plot->size().toSize().width());
    QVERIFY(png.height() > 2 * plot->size().toSize().height() + 2 * 20);
    int inked = 0;
    for (int y = 2 * int(plot->height()); y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            inked += qGray(png.pixel(x, y)) < 128;
    QVERIFY2(inked > 500, qPrintable(QString::number(inked)));
    // The picture is the curve the screen shows: its first marked row is red in both.
    QQuickItem* mark = f.ui().find("powerCurveMark1");
    QVERIFY(isMarkRed(
        png.pixel((2 * mark->mapToItem(plot, QPointF(mark->width() / 2, mark->height() / 2))).toPoint())));
    // The lines follow today's text in the body, the effect size last.
    QVERIFY(mail.body.startsWith("Thank you for using the SORVEX Lite application."));
    // Then the justification paragraph, as the screen shows it, and the report.
    QFile paragraph(SORVEX_TEST_DATA_DIR "/justification-power.txt");
    QVERIFY(paragraph.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(paragraph.readAll()).trimmed();
    QCOMPARE(f.ui().text("justificationLabel"), expected);
    QVERIFY(f.ui().click("copyJustificationButton"));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(f.ui().text("copyJustificationButton"), QStringLiteral("Copied"));
    f.ui().screenshot("results-justification");
    QVERIFY(mail.body.contains(".<br><br>\nN = 40: 10, 10, 20 per group, power 0.932<br>\n"));
    QVERIFY(mail.body.contains("<br>\nN = 80: 20, 20, 40 per group, power 0.999<br>\n"));
    QVERIFY(mail.body.contains("<br>\nCohen's f = 0.622 with the group weights 1/4, 1/4, 2/4<br>\n"));
    QVERIFY2(mail.body.endsWith("<br><br>\n" + expected.toHtmlEscaped()), qPrintable(mail.body));
    QCOMPARE(mail.attachments[3].fileName, QStringLiteral("SORVEXReport.pdf"));
    QCOMPARE(mail.attachments[3].mimeType, QStringLiteral("application/pdf"));
}

void PowerCurveUiTest::saveFilesWritesTheEmailsAttachments() {
    FakeSendmail program;
    QTemporaryDir home;
    const QString documents = home.filePath("Documents/SORVEX Lite"); // made when missing
    Device device(program.path(), documents);
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* screen = openResults(f, solvingForSampleSize(workedExample(), {1}));
    const ParsedMail mail = sendResultsEmail(screen, program);
    QCOMPARE(mail.attachments.size(), 4);

    UiDriver& ui = f.ui();
    ui.settle();
    for (int time = 1; time <= 2; ++time) {
        QVERIFY(ui.click("sendEmailButton"));
        QCOMPARE(ui.text("actionSheetButton3"), QStringLiteral("Save Files"));
        QVERIFY(ui.click("actionSheetButton3"));
        QVERIFY(ui.isShown("alert"));
        const auto alerts = tk::AlertView::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0]->title(), QStringLiteral("Files Saved"));
        QCOMPARE(alerts[0]->buttonTitles(), QStringList{"OK"});
        if (time == 1) ui.screenshot("save-files-alert");
        QVERIFY(ui.click("alertButton0"));
        QVERIFY(!ui.isShown("alert"));
    }
    // Two folders named after the moment and the design, the second never replacing the first.
    const QStringList folders = QDir(documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(folders.size(), 2);
    const QRegularExpression name(
        QString::fromUtf8(R"(^\d{4}-\d\d-\d\d \d\d\.\d\d – sample size, 3 groups( \(2\))?$)"));
    for (const QString& folder : folders) {
        QVERIFY2(name.match(folder).hasMatch(), qPrintable(folder));
        const QDir dir(QDir(documents).filePath(folder));
        QCOMPARE(dir.entryList(QDir::Files, QDir::Name),
                 (QStringList{"SORVEXLitePlan.json", "SORVEXLiteStudyDesign.json", "SORVEXPowerCurve.png",
                              "SORVEXPowerCurve.svg", "SORVEXPowerResults.csv", "SORVEXReport.pdf",
                              "SORVEXResults.txt"}));
        // The results file and the document as the e-mail carries them.
        for (const ParsedAttachment& a : mail.attachments.mid(0, 2)) {
            QFile file(dir.filePath(a.fileName));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), a.data);
        }
        // The picture at three times the screen's size, with the design under the curve.
        const QImage png(dir.filePath("SORVEXPowerCurve.png"));
        QCOMPARE(png.width(), 3 * qRound(screen->powerCurve->drawnSize().width()));
        QVERIFY(png.height() > 3 * qRound(screen->powerCurve->drawnSize().height()) + 3 * 20);
        // The curve as SVG; the report's text holds the paragraph.
        QSvgRenderer svg(dir.filePath("SORVEXPowerCurve.svg"));
        QVERIFY(svg.isValid());
        QFile::remove(UiDriver::outputDir() + "/saved-report.pdf");
        QFile::copy(dir.filePath("SORVEXReport.pdf"), UiDriver::outputDir() + "/saved-report.pdf");
        QProcess text;
        text.start("pdftotext", {dir.filePath("SORVEXReport.pdf"), "-"});
        QVERIFY(text.waitForFinished(30000));
        QCOMPARE(text.exitCode(), 0);
        const QString report = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(report.contains(screen->justificationLabel->text().simplified()), qPrintable(report));
        QVERIFY(report.contains("SHA-256 of the study design document (SORVEXLiteStudyDesign.json)"));
    }
    QVERIFY(screen->saveResultsButton->isHighlighted());
}

void PowerCurveUiTest::saveFilesIntoAnUnwritableFolderSaysWhy() {
    QTemporaryDir home;
    QFile blocker(home.filePath("Documents"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder would be
    blocker.close();
    Device device(QString(), home.filePath("Documents/SORVEX Lite"));
    AppFixture f(AppFixture::Drawing::Quick);
    openResults(f, workedExample());
    UiDriver& ui = f.ui();
    QVERIFY(ui.click("sendEmailButton"));
    QVERIFY(ui.click("actionSheetButton3"));
    const auto alerts = tk::AlertView::visibleAlerts();
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts[0]->title(), QStringLiteral("Files Not Saved"));
    QVERIFY2(alerts[0]->message().contains(home.filePath("Documents/SORVEX Lite")),
             qPrintable(alerts[0]->message()));
    QVERIFY2(alerts[0]->message().contains("Not a directory"), qPrintable(alerts[0]->message()));
    QCOMPARE(alerts[0]->buttonTitles(), QStringList{"OK"});
    ui.screenshot("save-files-not-saved");
    QVERIFY(ui.click("alertButton0"));
    // Nothing is lost: the table and the curve stay, the blocking file is untouched.
    QCOMPARE(ui.text("sampleSizeResultLabel1"), QStringLiteral("40"));
    QVERIFY(ui.isShown("powerCurve"));
    QCOMPARE(QFileInfo(home.filePath("Documents")).size(), 0);
}

QTEST_MAIN(PowerCurveUiTest)
#include "tst_power_curve_ui.moc"
