// SPDX-License-Identifier: GPL-3.0-or-later
// Saved designs opened again through the real window: Save Files, then "Open Design…", a drop on the
// window and `sorvex-lite FILE` (the application started with the file) each bring back every step as it
// was, and Calculate gives the same table; documents the application cannot read are refused with an alert
// naming the file and the reason, and the design on screen stays as it was. A document read into a plan
// and sent again is the same document, for each kind of design.
#include "AppFixture.h"
#include "CalculatedDesigns.h"
#include "DesignFixtures.h"
#include "DesignWindow.h"
#include "ResultsScreen.h"
#include "TestSettings.h"
#include "UiDriver.h"

#include "app/DesignOpening.h"
#include "app/Settings.h"
#include "results/PlanReport.h"
#include "results/ResultAnswers.h"
#include "results/SorvexPowerResultViewController.h"
#include "service/PlanNotes.h"
#include "service/StudyDesignDocument.h"
#include "service/StudyDesignImport.h"
#include "service/StudyDesignOpening.h"

#include "toolkit/ActionSheet.h"
#include "toolkit/AlertView.h"
#include "toolkit/Storyboard.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

namespace {

// Settings for the running test; the earlier ones come back afterwards.
struct Folders : TestSettings {
    explicit Folders(const QString& documents, const QString& designFile = {}) {
        Settings::current().sendmail.clear();
        Settings::current().documents = documents;
        Settings::current().designFile = designFile;
    }
};

// The design part of a plan: what a saved document brings back (no results, no last document).
StudyPlan designOf(const StudyPlan& plan) {
    StudyPlan out = plan;
    out.resultsSolvedFor = SolvingFor::None;
    out.results = {};
    out.lastDocument.reset();
    return out;
}

// The eight cells of the results table as shown.
QStringList tableTexts(UiDriver& ui) {
    QStringList texts;
    for (int row = 1; row <= StudyPlan::slotCount; ++row)
        texts << ui.text(QStringLiteral("powerResultLabel%1").arg(row))
              << ui.text(QStringLiteral("sampleSizeResultLabel%1").arg(row));
    return texts;
}

// Drags the file over the window and drops it, as the desktop does.
void dropOnWindow(UiDriver& ui, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint middle(ui.window()->width() / 2, ui.window()->height() / 2);
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(ui.window(), &enter);
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(ui.window(), &drop);
    ui.settle();
}

QString write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

// The file dialog of the overview shown, open or not.
QObject* fileDialog(UiDriver& ui) {
    const QQuickItem* overview = ui.find(QStringLiteral("SorvexDesignViewController"));
    return overview ? overview->findChild<QObject*>(QStringLiteral("designFileDialog")) : nullptr;
}

bool dialogShown(UiDriver& ui) {
    const QObject* dialog = fileDialog(ui);
    return dialog && dialog->property("visible").toBool();
}

// In the dialog as a person does it with the keyboard: Return opens the folder "elsewhere" (the only entry of
// the folder the dialog starts in), Down moves to the file at `index` and Return opens it.
bool chooseInDialog(UiDriver& ui, int index) {
    ui.key(Qt::Key_Return);
    // The dialog's folder is listed by Qt's file system model on a thread of its own: waited for (as long
    // as a loaded machine takes), not slept.
    if (!QTest::qWaitFor([&] { return ui.isShown("fileDialogDelegate1"); }, 30000)) return false;
    for (int i = 0; i < index; ++i)
        ui.key(Qt::Key_Down);
    ui.key(Qt::Key_Return);
    ui.settle();
    return true;
}

} // namespace

class ReopenDesignTest : public QObject {
    Q_OBJECT
private slots:
    void savedDesignOpensAgainWithTheSameTable();
    void wholePlanComesBackWithItsReport();
    void unreadableDocumentsAreRefused_data();
    void unreadableDocumentsAreRefused();
    void refusedAtStartTheWelcomeScreenStays();
    void documentReadIsTheDocumentSent_data();
    void documentReadIsTheDocumentSent();
    void openedDesignSendsItsTest_data();
    void openedDesignSendsItsTest();
    void openDesignOffersTheNewestSavedDesigns();
    void keyboardKeepsItsRowWhenADesignOpens_data();
    void keyboardKeepsItsRowWhenADesignOpens();
    void fileDialogOpensADesignFromAnyFolder();
};

void ReopenDesignTest::savedDesignOpensAgainWithTheSameTable() {
    QTemporaryDir home;
    const QString documents = home.filePath("Documents");
    Folders device(documents);
    QStringList table;
    StudyPlan saved;
    QString document;
    {
        AppFixture f(AppFixture::Drawing::Quick);
        f.start();
        calculate(f.state(), workedExample());
        f.state().smallestGroupSizesEntered = true; // as the step leaves it
        saved = designOf(f.state());
        auto* results = tk::Storyboard::storyboardWithName("MainStoryboard")
                            .instantiateViewControllerWithIdentifier("powerResultControllerView");
        f.designNavigation()->pushViewControllerAnimated(results, true);
        UiDriver& ui = f.ui();
        QTRY_VERIFY(ui.isShown("sendEmailButton"));
        table = tableTexts(ui);
        QCOMPARE(table.mid(0, 4), (QStringList{"0.932", "40", "0.999", "80"}));
        QVERIFY(ui.click("sendEmailButton"));
        QVERIFY(ui.click("actionSheetButton3"));
        QCOMPARE(tk::AlertView::visibleAlerts().value(0)->title(), QStringLiteral("Files Saved"));
        QVERIFY(ui.click("alertButton0"));

        // "Open Design…" on the overview offers the folder Save Files wrote, and opens its design there.
        QVERIFY(ui.click("backButton"));
        QTRY_VERIFY(ui.isShown("openDesignButton"));
        f.state().reset();
        QVERIFY(ui.click("openDesignButton"));
        const auto sheets = tk::ActionSheet::visibleSheets();
        QCOMPARE(sheets.size(), 1);
        const QStringList folders = QDir(documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(folders.size(), 1);
        QCOMPARE(sheets[0]->buttonTitles(), (QStringList{folders[0], "Other File…", "Cancel"}));
        ui.screenshot("open-design-sheet");
        QVERIFY(ui.click("actionSheetButton0"));
        QVERIFY(!ui.isShown("alert"));
        QCOMPARE(designOf(f.state()), saved);
        QTRY_VERIFY(ui.isShown("calculateButton"));
        QCOMPARE(ui.text("progressIndicator"), QStringLiteral("100%  Complete"));
        // Ctrl+O offers the same; "Cancel" leaves the design.
        ui.key(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(tk::ActionSheet::visibleSheets().size(), 1);
        QVERIFY(ui.click("actionSheetButton2"));
        QCOMPARE(designOf(f.state()), saved);
        // "Other File…" is the file dialog, in the folder Save Files wrote in; Escape closes it and
        // leaves the design.
        ui.key(Qt::Key_O, Qt::ControlModifier);
        QVERIFY(ui.click("actionSheetButton1"));
        QTRY_VERIFY(dialogShown(ui));
        QCOMPARE(fileDialog(ui)->property("currentFolder").toUrl(), QUrl::fromLocalFile(documents));
        ui.key(Qt::Key_Escape);
        QTRY_VERIFY(!dialogShown(ui));
        QVERIFY(tk::ActionSheet::visibleSheets().isEmpty());
        QCOMPARE(designOf(f.state()), saved);
        document = QDir(documents).filePath(folders[0] + "/SORVEXLiteStudyDesign.json");
    }

    // Started with the file: the overview shows the design, complete, and Calculate gives the same table.
    Settings::current().designFile = document;
    AppFixture f(AppFixture::Drawing::Quick);
    UiDriver& ui = f.ui();
    QTRY_VERIFY(ui.isShown("SorvexDesignViewController"));
    QVERIFY(!ui.isShown("alert"));
    QCOMPARE(designOf(f.state()), saved);
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("100%  Complete"));
    ui.screenshot("open-design-from-command-line");
    // A design dropped while the calculation runs is refused: its answer belongs to the design shown.
    QStringList refusals;
    QVERIFY(calculateThroughTheWindow(f, [&] {
        dropOnWindow(ui, document);
        for (tk::AlertView* alert : tk::AlertView::visibleAlerts())
            if (alert->message().contains("could not be opened")) {
                refusals << alert->message();
                alert->userTap(0); // the refusal's OK (not the progress alert's Cancel)
            }
        ui.settle();
    }));
    QCOMPARE(refusals.filter("could not be opened. A calculation is running").size(), 1);
    QCOMPARE(tableTexts(ui), table);

    // Dropped on the window while the results show: back to the overview with the design.
    f.state().means[0] = WrittenNumber::fromText("7");
    dropOnWindow(ui, document);
    QVERIFY(!ui.isShown("alert"));
    QTRY_VERIFY(ui.isShown("calculateButton"));
    QCOMPARE(designOf(f.state()), saved);
}

// Ten groups, four rows, a 20 % dropout and a title: saved with Save Files, opened again with "Open Design…"
// and calculated again, the plan shows the same table, paragraph, report and dropout.
void ReopenDesignTest::wholePlanComesBackWithItsReport() {
    QTemporaryDir home;
    const QString documents = home.filePath("Documents");
    Folders device(documents);
    const QString title = QStringLiteral("Reading tutoring pilot, ten schools");
    const QDateTime moment(QDate(2026, 12, 21), QTime(14, 5));
    QStringList table;
    QString paragraph;
    QStringList reportText;
    {
        AppFixture f(AppFixture::Drawing::Quick);
        f.start();
        calculate(f.state(), tenGroups());
        f.state().smallestGroupSizesEntered = true; // as the step leaves it
        auto* screen = qobject_cast<SorvexPowerResultViewController*>(
            tk::Storyboard::storyboardWithName("MainStoryboard")
                .instantiateViewControllerWithIdentifier("powerResultControllerView"));
        f.designNavigation()->pushViewControllerAnimated(screen, true);
        UiDriver& ui = f.ui();
        QTRY_VERIFY(!screen->powerCurve->isWaiting() && !screen->answers->isWaiting());
        ui.settle();
        QVERIFY(ui.type("dropoutField", "20"));
        QVERIFY(ui.type("studyTitleField", title));
        QCOMPARE(f.state().studyTitle, title);
        QVERIFY(ui.type("effectSizeSourceField", "the 2025 pilot of two schools."));
        table = tableTexts(ui);
        paragraph = ui.text("justificationLabel");
        QVERIFY2(paragraph.contains("An expected dropout of 20% is allowed for"), qPrintable(paragraph));
        QVERIFY2(paragraph.contains("are based on the 2025 pilot of two schools. "), qPrintable(paragraph));
        const PlanReport::Report report =
            PlanReport::report(f.state(), screen->powerCurve, screen->answers, moment);
        reportText = report.textLines();
        QCOMPARE(reportText.value(0), "Study: " + title);
        QVERIFY(report.designLines.contains("Expected dropout: 20%"));
        QCOMPARE(report.results.rows.size(), 4);
        QVERIFY(ui.click("sendEmailButton"));
        QVERIFY(ui.click("actionSheetButton3"));
        QCOMPARE(tk::AlertView::visibleAlerts().value(0)->title(), QStringLiteral("Files Saved"));
        QVERIFY(ui.click("alertButton0"));
        QVERIFY(ui.click("backButton"));
        QTRY_VERIFY(ui.isShown("openDesignButton"));
        f.state().reset();
        QVERIFY(ui.click("openDesignButton"));
        QVERIFY(ui.click("actionSheetButton0"));
        QVERIFY(!ui.isShown("alert"));
        QCOMPARE(f.state().dropoutPercent, std::optional<int>(20));
        QCOMPARE(f.state().studyTitle, title);
        QVERIFY(calculateThroughTheWindow(f));
        auto* reopened =
            qobject_cast<SorvexPowerResultViewController*>(f.designNavigation()->topViewController());
        QVERIFY(reopened);
        QTRY_VERIFY(!reopened->powerCurve->isWaiting() && !reopened->answers->isWaiting());
        ui.settle();
        QCOMPARE(tableTexts(ui), table);
        QCOMPARE(ui.text("dropoutField"), QStringLiteral("20"));
        QCOMPARE(ui.text("studyTitleField"), title);
        QCOMPARE(ui.text("effectSizeSourceField"), QStringLiteral("the 2025 pilot of two schools."));
        QCOMPARE(ui.text("justificationLabel"), paragraph);
        QCOMPARE(PlanReport::report(f.state(), reopened->powerCurve, reopened->answers, moment).textLines(),
                 reportText);
    }

    // Notes beside another document are not taken: the design opens without them.
    const QStringList folders = QDir(documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 1);
    const QDir folder(QDir(documents).filePath(folders[0]));
    StudyPlan plan;
    QVERIFY(PlanNotes::readBeside(folder.filePath("SORVEXLiteStudyDesign.json"), plan));
    QCOMPARE(plan.studyTitle, title);
    QFile document(folder.filePath("SORVEXLiteStudyDesign.json"));
    QVERIFY(document.open(QIODevice::ReadOnly));
    const QByteArray documentBytes = document.readAll();
    QByteArray other = documentBytes;
    other.replace("\"13\"", "\"14\"");
    QFile notes(folder.filePath(PlanNotes::fileName));
    QVERIFY(notes.open(QIODevice::ReadOnly));
    const QByteArray notesBytes = notes.readAll();
    StudyPlan untouched;
    QVERIFY(!PlanNotes::read(notesBytes, other, untouched));
    QVERIFY(
        !PlanNotes::read(QByteArray(notesBytes).replace("\"dropoutPercent\": 20", "\"dropoutPercent\": 70"),
                         documentBytes, untouched));
    QVERIFY(PlanNotes::read(notesBytes, documentBytes, untouched));
    QCOMPARE(untouched.dropoutPercent, std::optional<int>(20));
}

void ReopenDesignTest::unreadableDocumentsAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray good = QByteArray(SORVEX_TEST_DATA_DIR "/worked-example-power.json");
    QFile example(QString::fromUtf8(good));
    QByteArray document = example.open(QIODevice::ReadOnly) ? example.readAll() : QByteArray();
    QTest::newRow("broken") << document.left(document.size() / 2) << "its text is not valid JSON";
    QTest::newRow("another kind") << QByteArray("{\"name\": \"sorvex\", \"version\": \"1.0\"}")
                                  << "is not a SORVEX Lite study design document";
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                               << "is not a study design document";
    QTest::newRow("too large") << QByteArray(StudyDesignImport::maxDocumentBytes + 1, ' ') << "too large";
    QByteArray oddAlpha = document;
    oddAlpha.replace("\"0.05\"", "\"0.10\"");
    QTest::newRow("a rate the step does not offer") << oddAlpha << "not one the Type I Error step offers";
}

void ReopenDesignTest::unreadableDocumentsAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir home;
    Folders device(home.filePath("Documents"));
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    completePowerDesign(f.state());
    const StudyPlan before = f.state();
    const QString path = write(home.filePath("plan of Ana.json"), bytes);
    QVERIFY(!path.isEmpty());
    UiDriver& ui = f.ui();
    dropOnWindow(ui, path);
    const auto alerts = tk::AlertView::visibleAlerts();
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts[0]->title(), StudyDesignOpening::notOpenedTitle);
    QVERIFY2(alerts[0]->message().startsWith("plan of Ana.json could not be opened. "),
             qPrintable(alerts[0]->message()));
    QVERIFY2(alerts[0]->message().contains(reason), qPrintable(alerts[0]->message()));
    if (QByteArray(QTest::currentDataTag()) == "broken") ui.screenshot("open-design-refused");
    QVERIFY(ui.click("alertButton0"));
    QVERIFY(f.state() == before);
}

void ReopenDesignTest::refusedAtStartTheWelcomeScreenStays() {
    QTemporaryDir home;
    Folders device(home.filePath("Documents"), home.filePath("missing.json"));
    AppFixture f(AppFixture::Drawing::Quick);
    UiDriver& ui = f.ui();
    QTRY_VERIFY(ui.isShown("alert"));
    QCOMPARE(ui.text("alertMessage"),
             QStringLiteral("missing.json could not be opened. The file does not exist."));
    QVERIFY(ui.click("alertButton0"));
    QVERIFY(ui.isShown("startButton"));
    QCOMPARE(f.state().solvingFor, SolvingFor::None);
}

void ReopenDesignTest::documentReadIsTheDocumentSent_data() {
    QTest::addColumn<CalculatedDesign>("design");
    QTest::addColumn<bool>("welch");
    QTest::addColumn<bool>("covariateAndContrasts");
    QTest::newRow("power, six groups, a decimal comma") << sixGroups() << false << false;
    QTest::newRow("sample size, two targets")
        << solvingForSampleSize(workedExample(), {0, 3}) << false << false;
    QTest::newRow("Welch, a variance for each group") << workedExample() << true << false;
    QTest::newRow("a covariate and two planned contrasts") << workedExample() << false << true;
}

void ReopenDesignTest::documentReadIsTheDocumentSent() {
    QFETCH(CalculatedDesign, design);
    QFETCH(bool, welch);
    QFETCH(bool, covariateAndContrasts);
    AppFixture f;
    SorvexAppDelegate& s = f.state();
    calculate(s, design);
    if (covariateAndContrasts) {
        s.covariateCount = 2;
        s.covariatePercent = WrittenNumber::fromText("12,5");
        const auto texts = [](QStringList list) {
            QVector<WrittenNumber> out;
            for (const QString& t : list)
                out << WrittenNumber::fromText(t);
            return out;
        };
        s.contrasts = {{"Linear trend", texts({"-1", "0", "1"})}, {"Your own", texts({"0,5", "-1", "0,5"})}};
        const QJsonObject document = *buildStudyDesignDocument(s);
        QCOMPARE(document.value("covariate").toObject(),
                 (QJsonObject{{"count", "2"}, {"rSquared", "0.125"}}));
        QCOMPARE(document.value("contrastList").toArray().at(1).toObject().value("coefficients").toArray(),
                 (QJsonArray{"0,5", "-1", "0,5"}));
    }
    if (welch) {
        s.test = TestKind::Welch;
        for (int i = 0; i < s.groupCount; ++i)
            s.groupVariances[size_t(i)] = WrittenNumber::fromText(QString::number(i + 2));
        const QByteArray body = createStudyDesignDocument(s);
        const auto answer =
            sorvex::power::PowerService::answer(sorvex::power::SolveFor::Power, body.toStdString());
        PowerExchange::fillResultSlots(
            s, QJsonDocument::fromJson(QByteArray::fromStdString(answer.body)).array());
        // The paragraph names Welch's test and its method, and gives no Cohen's f.
        const Justification::Input in = PlanReport::justificationInput(s);
        QCOMPARE(in.test, TestKind::Welch);
        QVERIFY(!in.cohensF);
        QCOMPARE(in.variances, (QStringList{"2", "3", "4"}));
        QVERIFY(PlanReport::justificationParagraph(s).contains(statisticalTest(TestKind::Welch).method));
    }
    // Sizes typed in fields 1 and 3 come back in fields 1 and 2: the document, and so the table, is the same.
    const QByteArray sent = createStudyDesignDocument(s);
    const StudyDesignImport::Outcome read = StudyDesignImport::read(sent);
    QVERIFY2(read.isRead(), qPrintable(read.error));
    StudyDesignOpening::Opened opened = StudyDesignOpening::planOf(*read.design);
    QVERIFY2(opened.plan, qPrintable(opened.error));
    QCOMPARE(createStudyDesignDocument(*opened.plan), sent);
    QCOMPARE(opened.plan->covariateCount, s.covariateCount);
    QCOMPARE(opened.plan->contrasts.size(), s.contrasts.size());
}

void ReopenDesignTest::openedDesignSendsItsTest_data() {
    QTest::addColumn<QString>("test");
    QTest::addColumn<QStringList>("variances"); // in the document opened
    QTest::addColumn<bool>("visited");          // the Means and Variances step opened and left
    QTest::addColumn<QStringList>("sent");      // in the document Calculate sends
    const struct {
        const char* name;
        QString test;
        QStringList variances, sent;
    } documents[] = {
        {"UNIREP with one variance", "UNIREP", {"4"}, {"4"}},
        {"WELCH with a variance for each group", "WELCH", {"2", "4,5", "8"}, {"2", "4,5", "8"}},
        {"WELCH with one variance", "WELCH", {"5"}, {"5", "5", "5"}},
    };
    for (const auto& d : documents)
        for (const bool visited : {false, true})
            QTest::newRow(
                qPrintable(QStringLiteral("%1, step %2").arg(d.name, visited ? "visited" : "not visited")))
                << d.test << d.variances << visited << d.sent;
}

// A document opened by a drop on the window is calculated as the test it names, with its variances (one
// given for a test that takes one per group is every group's), whether or not its Means and Variances
// step is opened on the way.
void ReopenDesignTest::openedDesignSendsItsTest() {
    QFETCH(QString, test);
    QFETCH(QStringList, variances);
    QFETCH(bool, visited);
    QFETCH(QStringList, sent);
    QTemporaryDir home;
    Folders device(home.filePath("Documents"));
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    calculate(f.state(), workedExample());
    QJsonObject document = *f.state().lastDocument;
    document["statisticalTestList"] = QJsonArray{QJsonObject{{"type", test}, {"idx", "0"}}};
    QJsonArray covariances = document["covariance"].toArray();
    QJsonObject covariance = covariances[0].toObject();
    QJsonArray list;
    for (const QString& v : variances)
        list.append(QJsonObject{{"idx", "0"}, {"value", v}});
    covariance["standardDeviationList"] = list;
    covariances[0] = covariance;
    document["covariance"] = covariances;
    f.state().reset();

    UiDriver& ui = f.ui();
    dropOnWindow(ui, write(home.filePath("design.json"), QJsonDocument(document).toJson()));
    QVERIFY(!ui.isShown("alert"));
    QTRY_VERIFY(ui.isShown("calculateButton"));
    const StatisticalTest* named = statisticalTestNamed(test);
    QVERIFY(named);
    const QString meansDetail = QStringLiteral("designTableCell0_5Detail");
    const QString detail = named->variancePerGroup ? named->shortName : QStringLiteral("Complete");
    QCOMPARE(ui.text(meansDetail), detail);
    if (visited) {
        QVERIFY(openRow(ui, 5, QStringLiteral("designMeansAndVariance")));
        if (named->variancePerGroup) {
            for (int g = 0; g < sent.size(); ++g)
                QCOMPARE(ui.text(QStringLiteral("groupVariance%1").arg(g + 1)), sent[g]);
        } else {
            QCOMPARE(ui.text("varianceGroup1"), sent[0]);
        }
        QVERIFY(back(ui));
        QCOMPARE(ui.text(meansDetail), detail);
    }

    QVERIFY(calculateThroughTheWindow(f));
    const QJsonObject calculated = *f.state().lastDocument;
    QCOMPARE(calculated["statisticalTestList"][0]["type"].toString(), test);
    QStringList calculatedVariances;
    for (const QJsonValue& v : calculated["covariance"][0]["standardDeviationList"].toArray())
        calculatedVariances << v["value"].toString();
    QCOMPARE(calculatedVariances, sent);
    QVERIFY(f.state().results[0]);
    QCOMPARE(f.state().results[0]->test, named->kind);
}

void ReopenDesignTest::openDesignOffersTheNewestSavedDesigns() {
    QTemporaryDir documents;
    const QDateTime start = QDateTime::currentDateTime().addDays(-1);
    // Eight saved folders, a minute apart, written in a shuffled order; one folder without a document.
    for (const int minute : {3, 7, 0, 5, 1, 6, 2, 4}) {
        const QString folder =
            QStringLiteral("2026-12-21 14.%1 – power, 3 groups").arg(minute, 2, 10, QChar('0'));
        QVERIFY(QDir(documents.path()).mkdir(folder));
        QFile document(documents.filePath(folder + "/SORVEXLiteStudyDesign.json"));
        QVERIFY(document.open(QIODevice::WriteOnly));
        QVERIFY(document.setFileTime(start.addSecs(60 * minute), QFileDevice::FileModificationTime));
    }
    QVERIFY(QDir(documents.path()).mkdir("photos"));
    const QList<DesignOpener::SavedDesign> offered = DesignOpener::savedDesigns(documents.path(), 6);
    QStringList titles;
    for (const DesignOpener::SavedDesign& d : offered)
        titles << d.title.mid(14, 2); // the minute
    QCOMPARE(titles, (QStringList{"07", "06", "05", "04", "03", "02"}));
    QVERIFY(offered[0].path.endsWith("14.07 – power, 3 groups/SORVEXLiteStudyDesign.json"));
    QVERIFY(DesignOpener::savedDesigns(documents.filePath("missing"), 6).isEmpty());
}

enum class OpenedBy { Sheet, Drop, FileDialog, FileDialogCancelled };
Q_DECLARE_METATYPE(OpenedBy)

void ReopenDesignTest::keyboardKeepsItsRowWhenADesignOpens_data() {
    QTest::addColumn<OpenedBy>("openedBy");
    QTest::newRow("Ctrl+O, Return on a saved design") << OpenedBy::Sheet;
    QTest::newRow("dropped on the window") << OpenedBy::Drop;
    QTest::newRow("Ctrl+O, Other File…, the file chosen") << OpenedBy::FileDialog;
    QTest::newRow("Ctrl+O, Other File…, Escape") << OpenedBy::FileDialogCancelled;
}

// An opened design redraws the overview's rows: the keyboard stays on the row it was on, shown with its
// ring, rather than on nothing; so does a file dialog closed without a file.
void ReopenDesignTest::keyboardKeepsItsRowWhenADesignOpens() {
    QFETCH(OpenedBy, openedBy);
    QTemporaryDir documents;
    Folders device(documents.path());
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    calculate(f.state(), workedExample());
    QVERIFY(QDir(documents.path()).mkdir("2026-12-21 14.05 – power, 3 groups"));
    const QString path =
        write(documents.filePath("2026-12-21 14.05 – power, 3 groups/SORVEXLiteStudyDesign.json"),
              QJsonDocument(*f.state().lastDocument).toJson());
    QVERIFY(!path.isEmpty());
    // A second file beside it, so that the dialog's list of that folder has two entries to wait for.
    QVERIFY(!write(documents.filePath("2026-12-21 14.05 – power, 3 groups/zzz.json"), "{}").isEmpty());
    f.state().reset();
    UiDriver& ui = f.ui();
    QTRY_VERIFY(ui.isShown("designTableCell0_2"));
    ui.find("designTableCell0_2")->forceActiveFocus(Qt::TabFocusReason);

    if (openedBy == OpenedBy::Drop) {
        dropOnWindow(ui, path);
    } else {
        ui.key(Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE(ui.window()->activeFocusItem()->objectName(), QStringLiteral("actionSheetButton0"));
        if (openedBy != OpenedBy::Sheet) {
            ui.key(Qt::Key_Tab); // "Other File…"
            QCOMPARE(ui.window()->activeFocusItem()->objectName(), QStringLiteral("actionSheetButton1"));
        }
        ui.key(Qt::Key_Return);
        if (openedBy == OpenedBy::FileDialog) {
            QTRY_VERIFY(dialogShown(ui));
            QTRY_VERIFY(ui.isShown("fileDialogDelegate0"));
            QVERIFY(chooseInDialog(ui, 0)); // the saved design
        } else if (openedBy == OpenedBy::FileDialogCancelled) {
            QTRY_VERIFY(dialogShown(ui));
            ui.key(Qt::Key_Escape);
        }
        QTRY_VERIFY(!dialogShown(ui));
    }
    QVERIFY(!ui.isShown("alert"));
    if (openedBy != OpenedBy::FileDialogCancelled) QTRY_VERIFY(ui.isShown("calculateButton"));
    QTRY_VERIFY(ui.window()->activeFocusItem() &&
                ui.window()->activeFocusItem()->objectName() == QStringLiteral("designTableCell0_2"));
    QVERIFY(ui.window()->activeFocusItem()->isVisible());
}

void ReopenDesignTest::fileDialogOpensADesignFromAnyFolder() {
    QTemporaryDir home;
    const QString documents = home.filePath("Documents");
    QVERIFY(QDir(home.path()).mkpath("Documents/elsewhere"));
    Folders device(documents);
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    calculate(f.state(), workedExample());
    const QString path = write(home.filePath("Documents/elsewhere/my plan.json"),
                               QJsonDocument(*f.state().lastDocument).toJson());
    QVERIFY(!path.isEmpty());
    const StudyDesignOpening::Opened read = StudyDesignOpening::openFile(path);
    QVERIFY2(read.plan, qPrintable(read.error));
    const QString broken = write(home.filePath("Documents/elsewhere/broken.json"), "{\"solveFor\": ");
    f.state().reset();
    UiDriver& ui = f.ui();
    QTRY_VERIFY(ui.isShown("openDesignButton"));

    // Nothing saved yet: "Open Design…" is the file dialog at once, in the folder Save Files writes in.
    QVERIFY(ui.click("openDesignButton"));
    QVERIFY(tk::ActionSheet::visibleSheets().isEmpty());
    QTRY_VERIFY(dialogShown(ui));
    QCOMPARE(fileDialog(ui)->property("currentFolder").toUrl(), QUrl::fromLocalFile(documents));
    QTRY_VERIFY(ui.isShown("fileDialogDelegate0"));
    ui.screenshot("open-design-file-dialog");
    // Cancel changes nothing.
    QMetaObject::invokeMethod(fileDialog(ui), "reject");
    ui.settle();
    QVERIFY(!dialogShown(ui));
    QVERIFY(!ui.isShown("alert"));
    QCOMPARE(designOf(f.state()), designOf(StudyPlan{}));

    // A document that cannot be read is refused by name; the design stays.
    ui.key(Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(dialogShown(ui));
    QVERIFY(chooseInDialog(ui, 0)); // broken.json
    QVERIFY(!dialogShown(ui));
    const auto alerts = tk::AlertView::visibleAlerts();
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts[0]->title(), StudyDesignOpening::notOpenedTitle);
    QVERIFY2(alerts[0]->message().contains("broken.json"), qPrintable(alerts[0]->message()));
    QVERIFY(ui.click("alertButton0"));
    QCOMPARE(designOf(f.state()), designOf(StudyPlan{}));

    // A document of any name in any folder opens.
    QVERIFY(ui.click("openDesignButton"));
    QTRY_VERIFY(dialogShown(ui));
    QVERIFY(chooseInDialog(ui, 1)); // my plan.json
    QVERIFY(!dialogShown(ui));
    QVERIFY(!ui.isShown("alert"));
    QCOMPARE(designOf(f.state()), designOf(*read.plan));
    QCOMPARE(f.state().means[2].text, QStringLiteral("3"));
    QTRY_COMPARE(ui.text("progressIndicator"), QStringLiteral("100%  Complete"));
}

QTEST_MAIN(ReopenDesignTest)
#include "tst_reopen_design.moc"
