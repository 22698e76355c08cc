// SPDX-License-Identifier: GPL-3.0-or-later
// The export from the results screen: the "Save Results" action sheet and its dispatch by index,
// the highlights of the button, the reset confirmation and what the reset leaves, the results
// e-mail through the composer to the mail program, the no-account alert, and the picture of the
// table in the photo album; through the toolkit and through the real QML window.
#include "AppFixture.h"
#include "MailTestSupport.h"
#include "TestSettings.h"
#include "UiDriver.h"

#include "app/Settings.h"
#include "results/ResultsExport.h"
#include "results/ResultsFiles.h"
#include "results/SorvexPowerResultViewController.h"
#include "service/PowerExchange.h"
#include "service/StudyDesignDocument.h"

#include "toolkit/ActionSheet.h"
#include "toolkit/AlertView.h"
#include "toolkit/Storyboard.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray header =
    "test,actualPower,Total Sample Size,betaScale,sigmaScale,alpha,nominalPower,powerMethod,"
    "quantile,ciLower,ciUpper\n";
const QByteArray twoLines = header +
                            "UNIREP,0.8123456,30,1.0,1.0,0.05,0.8123456,CONDITIONAL,null,null,null\n" +
                            "UNIREP,0.9734,60,1.0,1.0,0.05,0.9734,CONDITIONAL,null,null,null\n";

// A design solved for power with smallest group sizes in slots 0 and 2, its document built and
// the service's two results spread over the slots, as a calculation leaves them.
void calculated(SorvexAppDelegate& s) {
    s.solvingFor = SolvingFor::Power;
    s.alpha = WrittenNumber::fromText("0.05");
    s.groupCount = 3;
    s.relativeSizesEntered = true;
    s.means[0] = WrittenNumber::fromText("1");
    s.means[1] = WrittenNumber::fromText("2");
    s.means[2] = WrittenNumber::fromText("4");
    s.variance = WrittenNumber::fromText("2");
    s.meansEntered = true;
    s.smallestGroupSizes[0] = WrittenNumber::fromText("10");
    s.smallestGroupSizes[2] = WrittenNumber::fromText("20");
    s.smallestGroupSizesEntered = true;
    createStudyDesignDocument(s);
    PowerExchange::fillResultSlots(
        s, QJsonArray{QJsonObject{{"totalSampleSize", 30}, {"actualPower", 0.8123456}},
                      QJsonObject{{"totalSampleSize", 60}, {"actualPower", 0.9734}}});
}

SorvexPowerResultViewController* openResults(AppFixture& f) {
    f.start();
    calculated(f.state());
    auto* vc = tk::Storyboard::storyboardWithName("MainStoryboard")
                   .instantiateViewControllerWithIdentifier("powerResultControllerView");
    f.designNavigation()->pushViewControllerAnimated(vc, true);
    AppFixture::processEvents();
    auto* screen = qobject_cast<SorvexPowerResultViewController*>(vc);
    // The power curve's answer comes from the built-in server; the exports carry it once it is there.
    if (!QTest::qWaitFor(
            [screen] {
                return !screen || (!screen->powerCurve->isWaiting() && !screen->answers->isWaiting());
            },
            20000))
        qWarning("the power curve's answer did not arrive; the exports go without it");
    return screen;
}

// Shows the action sheet with the button's own touch-down, then taps the given index.
bool choose(SorvexPowerResultViewController* screen, int index) {
    if (!screen || !screen->saveResultsButton || !screen->saveResultsButton->touchDown()) return false;
    const auto sheets = tk::ActionSheet::visibleSheets();
    return sheets.size() == 1 && sheets[0]->userTap(index);
}

// Settings for the running test; the earlier ones come back afterwards.
struct Device : TestSettings {
    Device(const QString& sendmail, const QString& album) {
        Settings::current().sendmail = sendmail;
        Settings::current().photoAlbum = album;
    }
};

QStringList albumFiles(const QString& album) {
    return QDir(album).entryList({"*.png"}, QDir::Files, QDir::Name);
}

// The plan without what a reset leaves alone (the last document).
StudyPlan resettable(const StudyPlan& plan) {
    StudyPlan out = plan;
    out.lastDocument.reset();
    return out;
}

} // namespace

class ExportScreenTest : public QObject {
    Q_OBJECT
private slots:
    void saveResultsShowsTheChoices();
    void dispatchByIndex_data();
    void dispatchByIndex();
    void resetConfirmation_data();
    void resetConfirmation();
    void emailGoesThroughTheComposerToTheMailProgram();
    void emailWithoutMailAccount();
    void exportsAfterAResetSendNothing_data();
    void exportsAfterAResetSendNothing();
    void pictureOfTheTableAsShown();
    void pictureThatCannotBeSavedSaysWhy();
    void emailThroughTheWindow();
    void copyThroughTheWindow();
};

void ExportScreenTest::saveResultsShowsTheChoices() {
    AppFixture f;
    SorvexPowerResultViewController* screen = openResults(f);
    QVERIFY(screen && screen->saveResultsButton);
    screen->saveResultsButton->setHighlighted(false);
    QVERIFY(screen->saveResultsButton->touchUpInside()); // the action is on touch down: nothing yet
    QVERIFY(tk::ActionSheet::visibleSheets().isEmpty());
    QVERIFY(screen->saveResultsButton->touchDown());
    const auto sheets = tk::ActionSheet::visibleSheets();
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(sheets[0]->title(), QStringLiteral("Save Results"));
    QCOMPARE(sheets[0]->buttonTitles(), (QStringList{"Reset Design", "Email Results", "Save As Image",
                                                     "Save Files", "Copy Results", "Cancel"}));
    QCOMPARE(sheets[0]->destructiveButtonIndex(), 0);
    QCOMPARE(sheets[0]->cancelButtonIndex(), 5);
    QVERIFY(screen->saveResultsButton->isHighlighted());
}

void ExportScreenTest::dispatchByIndex_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("alertTitle");
    QTest::addColumn<bool>("composer");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("0 Reset Design asks first") << 0 << "RESET Design" << false << 0 << true;
    QTest::newRow("1 Email Results opens the composer") << 1 << "" << true << 0 << true;
    QTest::newRow("2 Save As Image saves a picture") << 2 << "" << false << 1 << true;
    QTest::newRow("5 Cancel does nothing at all") << 5 << "" << false << 0 << false;
}

void ExportScreenTest::dispatchByIndex() {
    QFETCH(int, index);
    QFETCH(QString, alertTitle);
    QFETCH(bool, composer);
    QFETCH(int, pictures);
    QFETCH(bool, highlighted);
    FakeSendmail program;
    QTemporaryDir album;
    Device device(program.path(), album.path());
    AppFixture f;
    SorvexPowerResultViewController* screen = openResults(f);
    const StudyPlan stateBefore = f.state();
    QVERIFY(screen->saveResultsButton->touchDown());
    screen->saveResultsButton->setHighlighted(false);
    QVERIFY(tk::ActionSheet::visibleSheets().value(0)->userTap(index));
    AppFixture::processEvents();

    QVERIFY(tk::ActionSheet::visibleSheets().isEmpty());
    const auto alerts = tk::AlertView::visibleAlerts();
    QCOMPARE(alerts.size(), alertTitle.isEmpty() ? 0 : 1);
    if (!alertTitle.isEmpty()) {
        QCOMPARE(alerts[0]->title(), alertTitle);
        QCOMPARE(alerts[0]->message(), QStringLiteral("Sure you want to continue?"));
        QCOMPARE(alerts[0]->buttonTitles(), (QStringList{"Cancel", "OK"}));
        QCOMPARE(alerts[0]->delegate(), static_cast<tk::AlertViewDelegate*>(screen));
    }
    QCOMPARE(!!qobject_cast<tk::MailComposeViewController*>(screen->modalViewController()), composer);
    QCOMPARE(albumFiles(album.path()).size(), pictures);
    QCOMPARE(screen->saveResultsButton->isHighlighted(), highlighted);
    QVERIFY(static_cast<const StudyPlan&>(f.state()) == stateBefore); // nothing is reset before "OK"
    QVERIFY(!program.ran());
}

void ExportScreenTest::resetConfirmation_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("reset");
    QTest::newRow("OK resets") << 1 << true;
    QTest::newRow("Cancel keeps the design") << 0 << false;
}

void ExportScreenTest::resetConfirmation() {
    QFETCH(int, index);
    QFETCH(bool, reset);
    AppFixture f;
    SorvexPowerResultViewController* screen = openResults(f);
    SorvexAppDelegate& s = f.state();
    const StudyPlan before = s;
    QVERIFY(s.lastDocument);
    const int reloads = screen->tableView->reloadCount();
    QPointer<tk::View> icon = screen->navigationItem()->rightItem();
    QVERIFY(icon);
    QVERIFY(choose(screen, 0));
    QVERIFY(tk::AlertView::visibleAlerts().value(0)->userTap(index));
    AppFixture::processEvents();

    // viewWillAppear ran again: the product icon is a new one.
    QVERIFY(!icon);
    QCOMPARE(screen->navigationItem()->rightItem()->property("imageName").toString(),
             QStringLiteral("SorvexIconNoBG48x48.png"));
    if (!reset) {
        QVERIFY(static_cast<const StudyPlan&>(s) == before);
    } else {
        // The plan reads as at launch: every value, status and result record.
        QVERIFY(resettable(s) == StudyPlan());
    }
    // What a reset leaves alone, and the table as it was: not reloaded, the old values on screen.
    QCOMPARE(s.lastDocument, before.lastDocument);
    QCOMPARE(screen->tableView->reloadCount(), reloads);
    QCOMPARE(screen->tableView->cellForRowAtIndexPath({0, 1})
                 ->contentView()
                 ->findChild<tk::Label*>("powerResultLabel1")
                 ->text(),
             QStringLiteral("0.812"));
    QCOMPARE(f.designNavigation()->topViewController(), screen);
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
}

void ExportScreenTest::emailGoesThroughTheComposerToTheMailProgram() {
    FakeSendmail program;
    Device device(program.path(), QString());
    AppFixture f;
    SorvexPowerResultViewController* screen = openResults(f);
    const QByteArray document = ResultsExport::designDocumentData(f.state());
    QVERIFY(document.startsWith('{') && !document.contains('\n'));
    QVERIFY(choose(screen, 1));
    QPointer<tk::MailComposeViewController> composer =
        qobject_cast<tk::MailComposeViewController*>(screen->modalViewController());
    QVERIFY(composer);
    QCOMPARE(composer->mailComposeDelegate(), static_cast<tk::MailComposeViewControllerDelegate*>(screen));
    QCOMPARE(composer->toField->text(), QString()); // a list of one empty entry: nothing filled in
    QVERIFY(!composer->sendButton->isInteractive());
    QCOMPARE(composer->subjectField->text(), QStringLiteral("SORVEX Lite Power Results"));
    QVERIFY(screen->powerCurve->isShown());
    const QByteArray curve = screen->powerCurve->png();
    // The message area shows the body as its reader would: today's text, then the lines.
    QVERIFY(composer->bodyField->text().startsWith("Thank you for using the SORVEX Lite application."));
    // Then, after an empty line, the justification paragraph the screen shows.
    QVERIFY(!screen->justificationLabel->text().isEmpty());
    QVERIFY(composer->bodyField->text().endsWith(Settings::current().infoUrl + ".\n\n" +
                                                 screen->resultLines().join("\n") + "\n\n" +
                                                 screen->justificationLabel->text()));
    const QStringList titles = composer->attachmentTitles();
    QCOMPARE(titles.mid(0, 3),
             (QStringList{QStringLiteral("SORVEXPowerResults.csv (%1 bytes)").arg(twoLines.size()),
                          QStringLiteral("SORVEXLiteStudyDesign.json (%1 bytes)").arg(document.size()),
                          QStringLiteral("SORVEXPowerCurve.png (%1 bytes)").arg(curve.size())}));
    QCOMPARE(titles.size(), 4);
    QVERIFY2(titles[3].startsWith("SORVEXReport.pdf ("), qPrintable(titles[3]));

    composer->toField->userType("researcher@example.org");
    QSignalSpy closed(screen, &tk::ViewController::modalViewControllerChanged);
    QVERIFY(composer->sendButton->tap());
    QVERIFY(closed.wait(10000));
    QVERIFY(!screen->modalViewController());
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty()); // nothing is shown once it went out

    QCOMPARE(program.arguments(), QByteArray("-t\n-i\n"));
    const ParsedMail m = parseMail(program.message());
    QCOMPARE(m.to, QStringList{"researcher@example.org"});
    QCOMPARE(m.subject, QStringLiteral("SORVEX Lite Power Results"));
    QCOMPARE(m.bodyType, QStringLiteral("text/html"));
    QCOMPARE(m.body, QStringLiteral(
                         "Thank you for using the SORVEX Lite application. Your power results are attached "
                         "to this email. \n To learn more about power and sample size, please visit ") +
                         Settings::current().infoUrl + ".<br><br>\n" + screen->resultLines().join("<br>\n") +
                         "<br><br>\n" + screen->justificationLabel->text().toHtmlEscaped());
    QCOMPARE(m.attachments.size(), 4);
    QCOMPARE(m.attachments[0].fileName, QStringLiteral("SORVEXPowerResults.csv"));
    QCOMPARE(m.attachments[0].mimeType, QStringLiteral("application/octet-stream"));
    QCOMPARE(m.attachments[0].data, twoLines);
    QCOMPARE(m.attachments[1].fileName, QStringLiteral("SORVEXLiteStudyDesign.json"));
    QCOMPARE(m.attachments[1].mimeType, QStringLiteral("application/octet-stream"));
    QCOMPARE(m.attachments[1].data, document);
    QCOMPARE(QJsonDocument::fromJson(m.attachments[1].data).object(), *f.state().lastDocument);
    QCOMPARE(m.attachments[2].fileName, QStringLiteral("SORVEXPowerCurve.png"));
    QCOMPARE(m.attachments[2].mimeType, QStringLiteral("image/png"));
    QCOMPARE(m.attachments[2].data, curve);
    // The report, whose text holds the paragraph.
    QCOMPARE(m.attachments[3].fileName, QStringLiteral("SORVEXReport.pdf"));
    QCOMPARE(m.attachments[3].mimeType, QStringLiteral("application/pdf"));
    QTemporaryDir dir;
    QFile pdf(dir.filePath("report.pdf"));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write(m.attachments[3].data);
    pdf.close();
    QProcess text;
    text.start("pdftotext", {pdf.fileName(), "-"});
    QVERIFY(text.waitForFinished(30000));
    QVERIFY2(QString::fromUtf8(text.readAllStandardOutput())
                 .simplified()
                 .contains(screen->justificationLabel->text().simplified()),
             "the report's text holds the paragraph");
}

void ExportScreenTest::emailWithoutMailAccount() {
    Device device{QString(), QString()};
    AppFixture f;
    SorvexPowerResultViewController* screen = openResults(f);
    QVERIFY(screen->saveResultsButton->touchDown());
    screen->saveResultsButton->setHighlighted(false);
    QVERIFY(tk::ActionSheet::visibleSheets().value(0)->userTap(1));
    const auto alerts = tk::AlertView::visibleAlerts();
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts[0]->title(), QStringLiteral("Error"));
    QCOMPARE(alerts[0]->message(), QStringLiteral("Please Set up an email accout on your device first."));
    QCOMPARE(alerts[0]->buttonTitles(), QStringList{"OK"});
    QVERIFY(!alerts[0]->delegate());
    QVERIFY(!screen->modalViewController());
    QVERIFY(screen->saveResultsButton->isHighlighted());
}

void ExportScreenTest::exportsAfterAResetSendNothing_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("1 Email Results") << 1;
    QTest::newRow("2 Save As Image") << 2;
    QTest::newRow("3 Save Files") << 3;
    QTest::newRow("4 Copy Results") << 4;
}

void ExportScreenTest::exportsAfterAResetSendNothing() {
    QFETCH(int, index);
    FakeSendmail program;
    QTemporaryDir album;
    QTemporaryDir documents;
    Device device(program.path(), album.path());
    ResultsFiles::setDocumentsFolderProvider([&documents] { return documents.path(); });
    AppFixture f;
    SorvexPowerResultViewController* screen = openResults(f);
    QVERIFY(choose(screen, 0));
    QVERIFY(tk::AlertView::visibleAlerts().value(0)->userTap(1));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QVERIFY(choose(screen, index));
    AppFixture::processEvents();
    // The old values stay on screen, but nothing of that calculation goes out: the user is told why.
    const auto alerts = tk::AlertView::visibleAlerts();
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts[0]->title(), QStringLiteral("Nothing to Export"));
    QVERIFY(alerts[0]->message().startsWith("The design was reset, so there are no results"));
    QVERIFY(!screen->modalViewController());
    QVERIFY(albumFiles(album.path()).isEmpty());
    QVERIFY(QDir(documents.path()).isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY(screen->saveResultsButton->isHighlighted());
    ResultsFiles::setDocumentsFolderProvider({});
}

void ExportScreenTest::pictureOfTheTableAsShown() {
    QTemporaryDir album;
    Device device(QString(), album.filePath("SORVEX Lite"));
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* screen = openResults(f);
    UiDriver& ui = f.ui();
    QTRY_VERIFY(ui.isShown("sendEmailButton"));
    QQuickItem* screenItem = ui.find("powerResultControllerView");
    QVERIFY(screenItem);
    // The first result row has the keyboard focus, drawn with its ring; while the picture is taken
    // the save sheet has it. Compare with the table as shown without the focus.
    QTRY_VERIFY(ui.window()->activeFocusItem() &&
                ui.window()->activeFocusItem()->objectName() == "resultsTableCell0_1");
    ui.window()->activeFocusItem()->setFocus(false);
    ui.settle();
    const QImage window = ui.grab().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(choose(screen, 2));
    QVERIFY(choose(screen, 2));
    const QStringList files = albumFiles(album.filePath("SORVEX Lite"));
    QCOMPARE(files.size(), 2); // a new file name each time
    QImageReader reader(album.filePath("SORVEX Lite/" + files[0]));
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage picture = reader.read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), screenItem->size().toSize());
    QCOMPARE(picture.size(), QSize(390, 844 - 48 - 58));
    // The table as the window shows it, not a blank page.
    const QPointF origin = screenItem->mapToScene(QPointF(0, 0));
    const QImage shown = window.copy(QRect(origin.toPoint(), picture.size()));
    int differing = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3) {
            colours.insert(picture.pixel(x, y));
            differing += picture.pixel(x, y) != shown.pixel(x, y);
        }
    QCOMPARE(differing, 0);
    QVERIFY(colours.size() > 10);
    QQuickItem* header = ui.find("powerTitleLabel");
    const QPointF inHeader = header->mapToItem(screenItem, QPointF(-5, 2));
    QCOMPARE(QColor(picture.pixel(inHeader.toPoint())), QColor(Qt::lightGray));
}

void ExportScreenTest::pictureThatCannotBeSavedSaysWhy() {
    // The album's place is taken by a file, so the folder cannot be made (a folder without write
    // permission fails the same way for a user, but not for root, who may run the tests).
    QTemporaryDir dir;
    QFile blocker(dir.filePath("Pictures"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString album = dir.filePath("Pictures/SORVEX Lite");
    Device device(QString(), album);
    AppFixture f(AppFixture::Drawing::Quick);
    openResults(f);
    UiDriver& ui = f.ui();
    QTRY_VERIFY(ui.isShown("sendEmailButton"));
    QVERIFY(ui.click("sendEmailButton"));
    QVERIFY(ui.click("actionSheetButton2"));
    QVERIFY(ui.isShown("alert"));
    QCOMPARE(ui.text("alertTitle"), QStringLiteral("Cannot Save Picture"));
    const QString message = ui.text("alertMessage");
    QVERIFY2(message.contains(album) && message.contains("cannot be made"), qPrintable(message));
    QVERIFY2(message.contains("Not a directory"), qPrintable(message)); // the system's reason
    ui.screenshot("results-picture-not-saved");
    QVERIFY(ui.click("alertButton0"));
    QVERIFY(!ui.isShown("alert"));
}

void ExportScreenTest::emailThroughTheWindow() {
    FakeSendmail program;
    Device device(program.path(), QString());
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* screen = openResults(f);
    UiDriver& ui = f.ui();
    QTRY_VERIFY(ui.isShown("sendEmailButton"));
    QVERIFY(ui.click("sendEmailButton"));
    QVERIFY(ui.isShown("actionSheet"));
    QCOMPARE(ui.text("actionSheetButton1"), QStringLiteral("Email Results"));
    ui.screenshot("results-save-sheet");
    QVERIFY(ui.click("actionSheetButton1"));
    QVERIFY(!ui.isShown("actionSheet"));
    QVERIFY(ui.isShown("MailComposeViewController"));
    QCOMPARE(ui.text("subjectField"), QStringLiteral("SORVEX Lite Power Results"));
    QCOMPARE(ui.text("mailAttachmentTitle0"),
             QStringLiteral("SORVEXPowerResults.csv (%1 bytes)").arg(twoLines.size()));
    QVERIFY(ui.text("mailAttachmentTitle1").startsWith("SORVEXLiteStudyDesign.json ("));
    QVERIFY(ui.text("bodyField").startsWith("Thank you for using the SORVEX Lite application."));
    // A note of the user's own above the text offered.
    // Clicked where it is in view: the offered text is longer than the area shows.
    QQuickItem* body = ui.find("bodyField");
    QVERIFY(body);
    QRectF inView = body->mapRectToScene(body->boundingRect());
    for (QQuickItem* p = body->parentItem(); p; p = p->parentItem())
        if (p->clip()) inView &= p->mapRectToScene(p->boundingRect());
    QTest::mouseClick(ui.window(), Qt::LeftButton, {}, inView.center().toPoint());
    QVERIFY(body->hasActiveFocus());
    ui.key(Qt::Key_Home, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("Dear Ana, see N < 40"))
        QTest::keyClick(ui.window(), c.toLatin1());
    ui.key(Qt::Key_Return);
    ui.key(Qt::Key_Return);
    ui.screenshot("results-composer");
    QVERIFY(!ui.find("sendButton")->isEnabled());
    QVERIFY(ui.type("toField", "researcher@example.org"));
    QVERIFY(ui.find("sendButton")->isEnabled());
    QSignalSpy closed(screen, &tk::ViewController::modalViewControllerChanged);
    QVERIFY(ui.click("sendButton"));
    QVERIFY(closed.count() > 0 || closed.wait(10000));
    ui.settle();
    QVERIFY(!ui.isShown("MailComposeViewController"));
    const ParsedMail sent = parseMail(program.message());
    QCOMPARE(sent.attachments.value(0).data, twoLines);
    QCOMPARE(sent.bodyType, QStringLiteral("text/html"));
    QVERIFY2(sent.body.startsWith(
                 "Dear Ana, see N &lt; 40<br>\n<br>\nThank you for using the SORVEX Lite application."),
             qPrintable(sent.body));
    // Today's text ends with the address; the lines under the curve follow it, one a line.
    QVERIFY2(sent.body.contains(Settings::current().infoUrl.toHtmlEscaped() + ".<br>\n<br>\n"),
             qPrintable(sent.body));
    // The composer gives back each line of the message area, the empty one too.
    QVERIFY2(sent.body.endsWith(screen->resultLines().join("<br>\n") + "<br>\n<br>\n" +
                                screen->justificationLabel->text().toHtmlEscaped()),
             qPrintable(sent.body));
    QCOMPARE(sent.attachments.value(3).fileName, QStringLiteral("SORVEXReport.pdf"));
    QCOMPARE(sent.attachments.value(3).mimeType, QStringLiteral("application/pdf"));
    QVERIFY(sent.attachments.value(3).data.startsWith("%PDF-"));

    // The reset, confirmed in its alert, leaves the old values on screen.
    QVERIFY(ui.click("sendEmailButton"));
    ui.screenshot("results-save-sheet-again");
    QVERIFY(ui.click("actionSheetButton0"));
    QVERIFY(ui.isShown("alert"));
    QVERIFY(ui.click("alertButton1"));
    QCOMPARE(f.state().solvingFor, SolvingFor::None);
    QCOMPARE(ui.text("powerResultLabel1"), QStringLiteral("0.812"));
    // ... and nothing of them goes out any more.
    QFile::remove(program.argsPath());
    QVERIFY(ui.click("sendEmailButton"));
    QVERIFY(ui.click("actionSheetButton1"));
    QVERIFY(ui.isShown("alert"));
    QCOMPARE(tk::AlertView::visibleAlerts().value(0)->title(), QStringLiteral("Nothing to Export"));
    ui.screenshot("results-nothing-to-export");
    QVERIFY(ui.click("alertButton0"));
    QVERIFY(!ui.isShown("MailComposeViewController"));
    QVERIFY(!program.ran());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    ui.key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(tk::AlertView::visibleAlerts().value(0)->title(), QStringLiteral("Nothing to Export"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY(ui.click("alertButton0"));
}

void ExportScreenTest::copyThroughTheWindow() {
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* screen = openResults(f);
    UiDriver& ui = f.ui();
    QTRY_VERIFY(ui.isShown("sendEmailButton"));
    const QString table = "Power\tSample Size\n0.812\t30\n-\t-\n0.973\t60\n-\t-\n";
    QGuiApplication::clipboard()->clear();
    ui.key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), table);

    // The lines under the curve are text a mouse can select.
    QQuickItem* line = ui.find("resultLine1");
    QVERIFY(line && line->property("readOnly").toBool());
    ui.scrollIntoView(line);
    ui.settle();
    const QPointF from = line->mapToScene(QPointF(1, line->height() / 2));
    const QPointF to = line->mapToScene(QPointF(line->width() - 1, line->height() / 2));
    QTest::mousePress(ui.window(), Qt::LeftButton, {}, from.toPoint());
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(ui.window(), (from + (to - from) * step / 8).toPoint());
    QTest::mouseRelease(ui.window(), Qt::LeftButton, {}, to.toPoint());
    ui.settle();
    QCOMPARE(line->property("selectedText").toString(), screen->powerCurve->rowLines().value(0));
    // Ctrl+C then copies the selection, not the table.
    ui.key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), screen->powerCurve->rowLines().value(0));

    // "Copy Results" in the sheet: the table, then the lines and Cohen's f, as plain text.
    QGuiApplication::clipboard()->clear();
    QVERIFY(ui.click("sendEmailButton"));
    QCOMPARE(ui.text("actionSheetButton4"), QStringLiteral("Copy Results"));
    QCOMPARE(ui.text("actionSheetButton5"), QStringLiteral("Cancel"));
    QVERIFY(ui.click("actionSheetButton4"));
    QVERIFY(ui.isShown("alert"));
    QCOMPARE(tk::AlertView::visibleAlerts().value(0)->title(), QStringLiteral("Results Copied"));
    QVERIFY(ui.click("alertButton0"));
    const QStringList lines = screen->resultLines();
    QVERIFY(lines.contains(screen->powerCurve->effectSizeLineText()));
    QCOMPARE(QGuiApplication::clipboard()->text(), table + "\n" + lines.join("\n") + "\n");
}

QTEST_MAIN(ExportScreenTest)
#include "tst_export_screen.moc"
