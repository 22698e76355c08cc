// SPDX-License-Identifier: GPL-3.0-or-later
// The further answers under the power curve through the real results screen, against the built-in power
// server: each row's smallest detectable effect, its weakest pairwise comparison and (solving for sample
// size) the total at which every pair reaches the target; the expected dropout typed into its field and
// what to recruit; the pairs table as assistive technology reads it; the lines in the e-mail and the saved
// files; and a power service that lacks the two paths.
#include "AppFixture.h"
#include "CalculatedDesigns.h"
#include "FaultServer.h"
#include "MailTestSupport.h"
#include "ResultsScreen.h"
#include "UiDriver.h"

#include "app/Settings.h"
#include "results/PlanReport.h"
#include "results/SorvexPowerResultViewController.h"
#include "service/PowerServiceEndpoint.h"

#include "toolkit/ActionSheet.h"
#include "toolkit/AlertView.h"
#include "toolkit/MailComposeViewController.h"
#include "toolkit/Storyboard.h"

#include <QAccessible>
#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Lines = QMap<QString, QString>;
// The alias keeps the comma of the map's two types out of the macros, which would take it as a
// separator between arguments. Being a QMap, it is walked in key order, not in the order written
// in the rows.
Q_DECLARE_METATYPE(Lines)

namespace {

// Every line under the curve that the screen shows, by objectName, in order.
QStringList shownLineNames(UiDriver& ui) {
    // The names come grouped by kind and then by row: resultLine1, resultLine2, sensitivityLine1
    // and so on, whatever their places on the screen. Rows 1 to 4 are tried, and the hidden ones
    // are left out.
    QStringList out;
    for (const char* prefix : {"resultLine", "sensitivityLine", "pairwiseLine", "allPairsLine"})
        for (int row = 1; row <= 4; ++row)
            if (ui.isShown(prefix + QString::number(row)))
                out << QLatin1String(prefix) + QString::number(row);
    return out;
}

} // namespace

class ResultAnswersUiTest : public QObject {
    Q_OBJECT
private slots:
    void linesForEachMode_data();
    void linesForEachMode();
    void dropoutFieldRefusesWhatIsNoWholePercentUpTo50();
    void pairsTableReadsAsATable();
    void pairsTableTextsReadInFullAtEveryWidth();
    void linesGoIntoTheEmailAndTheSavedFiles();
    void serviceWithoutThePathsSaysSoAndKeepsTheRest();
    void equalMeansSayWhyNoEffectScales();
    void welchDesignHasWelchPairs();
};

void ResultAnswersUiTest::linesForEachMode_data() {
    QTest::addColumn<CalculatedDesign>("design");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<int>("dropout");
    QTest::addColumn<QString>("recruitLine1");
    QTest::addColumn<QString>("picture");
    // The worked example, 3 groups 1:1:2, means 0, 1.5, 3, variance 4: the server's exact answers
    // (f 0.51135, c 0.82229 at N = 40; pair 1-2 power 0.21734 at alpha 0.05/3).
    QTest::newRow("power")
        << workedExample()
        << Lines{{"resultLine1", "N = 40: 10, 10, 20 per group, power 0.932"},
                 {"sensitivityLine1", "The smallest effect this design detects with power 0.80: f = 0.511, "
                                      "mean differences 0.82 times "
                                      "yours."},
                 {"pairwiseLine1",
                  "Follow-up t tests: the weakest pairwise comparison, group 1 vs 2, has power "
                  "0.217 at alpha 0.05/3."},
                 {"resultLine2", "N = 80: 20, 20, 40 per group, power 0.999"},
                 {"sensitivityLine2", "The smallest effect this design detects with power 0.80: f = 0.354, "
                                      "mean differences 0.57 times "
                                      "yours."},
                 {"pairwiseLine2",
                  "Follow-up t tests: the weakest pairwise comparison, group 1 vs 2, has power "
                  "0.473 at alpha 0.05/3."}}
        << 10 << "N = 40: 10, 10, 20 per group, power 0.932; with 10% dropout, recruit 12, 12, 23 (47 in all)"
        << "answers-power";
    // Targets 0.80 and 0.95: N = 32 and 44; every differing pair reaches them at 152 and 236. A dropout
    // of 0 recruits the planned sizes, and 50 % twice them.
    QTest::newRow("sample size")
        << solvingForSampleSize(workedExample(), {0, 2})
        << Lines{{"resultLine1", "N = 32: 8, 8, 16 per group, power 0.857 (target 0.80)"},
                 {"sensitivityLine1", "The smallest effect this design detects with power 0.80: f = 0.578, "
                                      "mean differences 0.93 times "
                                      "yours."},
                 {"pairwiseLine1",
                  "Follow-up t tests: the weakest pairwise comparison, group 1 vs 2, has power "
                  "0.166 at alpha 0.05/3."},
                 {"allPairsLine1", "Every pair whose means differ reaches power 0.80 at a total of N = 152 "
                                   "(38, 38, 76 per group)."},
                 {"resultLine2", "N = 44: 11, 11, 22 per group, power 0.954 (target 0.95)"},
                 {"sensitivityLine2", "The smallest effect this design detects with power 0.95: f = 0.615, "
                                      "mean differences 0.99 times "
                                      "yours."},
                 {"pairwiseLine2",
                  "Follow-up t tests: the weakest pairwise comparison, group 1 vs 2, has power "
                  "0.243 at alpha 0.05/3."},
                 {"allPairsLine2", "Every pair whose means differ reaches power 0.95 at a total of N = 236 "
                                   "(59, 59, 118 per group)."}}
        << 0
        << "N = 32: 8, 8, 16 per group, power 0.857 (target 0.80); with 0% dropout, recruit 8, 8, 16 (32 in "
           "all)"
        << "answers-sample-size";
    QTest::newRow("sample size, half drop out") << solvingForSampleSize(workedExample(), {0}) << Lines{} << 50
                                                << "N = 32: 8, 8, 16 per group, power 0.857 (target 0.80); "
                                                   "with 50% dropout, recruit 16, 16, 32 (64 in all)"
                                                << "";
}

// Takes one screen through three states: as opened, with a dropout typed in, and with the field
// emptied again. The last must equal the first, so the dropout may not leave anything behind in
// the plan or in the lines.
void ResultAnswersUiTest::linesForEachMode() {
    QFETCH(CalculatedDesign, design);
    QFETCH(Lines, lines);
    QFETCH(int, dropout);
    QFETCH(QString, recruitLine1);
    QFETCH(QString, picture);
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* screen = openResults(f, design);
    UiDriver& ui = f.ui();
    // Both further answers must be there before any text is compared, so a failing service shows
    // up as a status and not as a wrong sentence.
    QCOMPARE(screen->answers->sensitivityStatus(), ResultAnswers::Status::Answered);
    QCOMPARE(screen->answers->pairwiseStatus(), ResultAnswers::Status::Answered);
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        QCOMPARE(ui.text(it.key()), it.value());
    if (!lines.isEmpty()) {
        // The loop above compares the expected lines only; the equal count proves that the screen
        // shows no others.
        QCOMPARE(shownLineNames(ui).size(), lines.size());
        QVERIFY(!ui.isShown("sensitivityUnavailableLine"));
        QVERIFY(!ui.isShown("pairwiseUnavailableLine"));
    }
    // The answers are the plan's too, in the rows they answer.
    const StudyPlan& plan = f.state();
    // The records are read back from the plan, because the report takes its lines from there and
    // not from the screen.
    for (const ResultRecord& record : plan.resultRecords()) {
        QVERIFY(record.sensitivity && record.pairwise);
        // Three groups make 3 * 2 / 2 = 3 pairs.
        QCOMPARE(record.pairwise->pairs.size(), 3);
    }
    QVERIFY(ui.isShown("powerResultLabel1")); // the table stays as it was
    // The field is empty at first; a dropout typed into it adds what to recruit to each row's line.
    QCOMPARE(ui.text("dropoutField"), QString());
    // An empty field is no dropout at all, which differs from a typed 0: that one is kept in the
    // plan and adds "with 0% dropout" to the line.
    QVERIFY(!plan.dropoutPercent);
    QVERIFY(ui.type("dropoutField", QString::number(dropout)));
    ui.settle();
    // Compared as an optional, so that a dropout of 0 is told apart from an unset one.
    QCOMPARE(plan.dropoutPercent, std::optional<int>(dropout));
    QCOMPARE(ui.text("resultLine1"), recruitLine1);
    // The justification paragraph under the results allows for it as well (it says nothing of 0 %).
    QCOMPARE(
        ui.text("justificationLabel").contains(QStringLiteral("An expected dropout of %1% ").arg(dropout)),
        dropout > 0);
    // Taken before the field is emptied, so the picture shows the recruiting figures.
    if (!picture.isEmpty()) ui.screenshot(picture);
    // Emptied, the lines are as before.
    for (int i = 0; i < 3; ++i)
        ui.key(Qt::Key_Backspace);
    // Three backspaces are one more than the field's two digits; the surplus ones find it empty.
    ui.settle();
    QVERIFY(!plan.dropoutPercent);
    QVERIFY(!ui.text("resultLine1").contains("dropout"));
}

void ResultAnswersUiTest::dropoutFieldRefusesWhatIsNoWholePercentUpTo50() {
    AppFixture f(AppFixture::Drawing::Quick);
    openResults(f, workedExample());
    UiDriver& ui = f.ui();
    QVERIFY(!ui.isShown("dropoutError"));
    // Two digits at most, and no letters or signs, as typed.
    QVERIFY(ui.type("dropoutField", "5a-%,7"));
    QCOMPARE(ui.text("dropoutField"), QStringLiteral("57"));
    ui.settle();
    QCOMPARE(ui.text("dropoutError"), ResultAnswers::dropoutRangeError);
    QVERIFY(!f.state().dropoutPercent);
    QVERIFY(!ui.text("resultLine1").contains("dropout"));
    // Its message is beside the field, so that it is seen where the field is seen.
    {
        QQuickItem* field = ui.find("dropoutField");
        QQuickItem* error = ui.find("dropoutError");
        const QRectF f1 = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        const QRectF e1 = error->mapRectToScene(QRectF(0, 0, error->width(), error->height()));
        QVERIFY(e1.left() >= f1.right());
        QVERIFY(e1.top() < f1.bottom() && e1.bottom() > f1.top());
        QVERIFY(e1.right() <= ui.window()->width());
        ui.screenshot("results-dropout-over-the-limit");
    }
    ui.key(Qt::Key_Backspace);
    ui.settle();
    QVERIFY(!ui.isShown("dropoutError"));
    QCOMPARE(f.state().dropoutPercent, std::optional<int>(5));
    QCOMPARE(
        ui.text("resultLine1"),
        QStringLiteral(
            "N = 40: 10, 10, 20 per group, power 0.932; with 5% dropout, recruit 11, 11, 22 (44 in all)"));

    // A reset from the results screen leaves no dropout in the plan: the field follows.
    QVERIFY(ui.click("sendEmailButton"));
    QVERIFY(ui.click("actionSheetButton0"));
    QVERIFY(ui.click("alertButton1"));
    ui.settle();
    QVERIFY(!f.state().dropoutPercent);
    QCOMPARE(ui.text("dropoutField"), QString());
    QVERIFY(!ui.text("resultLine1").contains("dropout"));
}

// Reads the table through Qt's accessibility interfaces alone, the way a screen reader gets it,
// and then checks how the keyboard reaches it and whether it is in view.
void ResultAnswersUiTest::pairsTableReadsAsATable() {
    AppFixture f(AppFixture::Drawing::Quick);
    openResults(f, workedExample());
    UiDriver& ui = f.ui();
    QQuickItem* item = ui.find("pairsTable");
    QVERIFY(item);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(item);
    // The query gives null for an item that exposes nothing to assistive technology, so it is
    // tested before use.
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name),
             QStringLiteral("Power of each pairwise comparison (t tests at alpha 0.05/3)"));
    QAccessibleTableInterface* cells = table->tableInterface();
    // An item can have the table role and still offer no cells; this interface is what makes them
    // reachable.
    QVERIFY(cells);
    // One column for the pair's name and one for each of the two totals. The headings are no row
    // of their own: the row count is the three pairs, and the headings are read as column
    // descriptions.
    QCOMPARE(cells->columnCount(), 3);
    QCOMPARE(cells->rowCount(), 3);
    QStringList headers;
    for (int c = 0; c < cells->columnCount(); ++c)
        headers << cells->columnDescription(c);
    QCOMPARE(headers, (QStringList{"Groups", "N = 40", "N = 80"}));
    QVector<QStringList> rows;
    for (int r = 0; r < cells->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < cells->columnCount(); ++c) {
            QAccessibleInterface* cell = cells->cellAt(r, c);
            // Checked for each cell before it is used, as a position without an interface gives
            // null.
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::Cell);
            row << cell->text(QAccessible::Name);
        }
        rows << row;
    }
    // Pair 1-3 at N = 80 has power 0.99858: above 0.99, not 1.
    QCOMPARE(rows,
             (QVector<QStringList>{
                 {"1 vs 2", "0.22", "0.47"}, {"1 vs 3", "0.91", "above 0.99"}, {"2 vs 3", "0.30", "0.62"}}));
    // One stop of the keyboard after the dropout field.
    QVERIFY(ui.click("dropoutField"));
    // A single Tab has to reach the table itself, so its cells are not separate stops.
    ui.key(Qt::Key_Tab);
    QVERIFY(item->hasActiveFocus());
    ui.settle();
    // In view, in a small window too.
    const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QQuickItem* page = ui.find("resultsPage");
    // Both bottoms are taken in scene coordinates, as the table and the page have different
    // parents' coordinates. Half a pixel is allowed for fractional positions.
    QVERIFY2(shown.bottom() <= page->mapToScene(QPointF(0, page->height())).y() + 0.5,
             qPrintable(QString::number(shown.bottom())));
    ui.screenshot("answers-pairs-table");
    // The wide window is only pictured; no check follows it.
    ui.window()->resize(1200, 900);
    ui.settle();
    ui.screenshot("answers-wide");
}

// Ten groups, four rows: every text of the pairs table is drawn in full inside its own cell, from the
// narrowest window up to a desktop one ("above 0.99" in a column too narrow for it goes on to a second
// line), and the rows stand one under the other.
void ResultAnswersUiTest::pairsTableTextsReadInFullAtEveryWidth() {
    AppFixture f(AppFixture::Drawing::Quick);
    openResults(f, tenGroups());
    UiDriver& ui = f.ui();
    bool wrapped = false;
    for (const int width : {320, 390, 1000}) {
        ui.window()->resize(width, 844);
        ui.settle();
        QCOMPARE(ui.window()->width(), width);
        qreal rowTop = -1e9;
        for (int r = 0; r <= 45; ++r) {
            QQuickItem* row = ui.find(QStringLiteral("pairsRow%1").arg(r));
            QVERIFY(row);
            const QRectF rowRect = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            QVERIFY(rowRect.top() >= rowTop - 0.5);
            rowTop = rowRect.bottom();
            for (int c = 0; c <= 4; ++c) {
                const QString name = QStringLiteral("pairsCell%1_%2").arg(r).arg(c);
                QQuickItem* cell = ui.find(name);
                QVERIFY2(cell, qPrintable(name));
                const QString where =
                    QStringLiteral("%1 \"%2\" at width %3").arg(name, ui.text(name)).arg(width);
                QVERIFY2(!cell->property("truncated").toBool(), qPrintable(where));
                const qreal padding = cell->property("leftPadding").toReal();
                QVERIFY2(cell->property("contentWidth").toReal() <= cell->width() - padding + 0.5,
                         qPrintable(where));
                QVERIFY2(cell->property("contentHeight").toReal() <= cell->height() + 0.5, qPrintable(where));
                if (cell->property("lineCount").toInt() > 1) wrapped = true;
            }
        }
        ui.scrollIntoView(ui.find("pairsRow17"));
        ui.settle();
        ui.screenshot(QStringLiteral("answers-pairs-ten-groups-%1").arg(width));
    }
    // The narrowest window has a text on two lines; its name for a screen reader is the whole text.
    QVERIFY(wrapped);
    QCOMPARE(ui.text("pairsCell17_0"), QStringLiteral("2 vs 10"));
    QCOMPARE(ui.text("pairsCell17_4"), QStringLiteral("above 0.99"));
}

void ResultAnswersUiTest::linesGoIntoTheEmailAndTheSavedFiles() {
    FakeSendmail program;
    QTemporaryDir home;
    const QString documents = home.filePath("Documents");
    Device device(program.path(), documents);
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* screen = openResults(f, workedExample());
    UiDriver& ui = f.ui();
    QVERIFY(ui.type("dropoutField", "10"));
    const QStringList lines = screen->resultLines();
    const QStringList expectedStart{
        "N = 40: 10, 10, 20 per group, power 0.932; with 10% dropout, recruit 12, 12, 23 (47 in all)",
        ui.text("sensitivityLine1"),
        ui.text("pairwiseLine1"),
        "N = 80: 20, 20, 40 per group, power 0.999; with 10% dropout, recruit 23, 23, 45 (91 in all)",
        ui.text("sensitivityLine2"),
        ui.text("pairwiseLine2"),
        "Cohen's f = 0.622 with the group weights 1/4, 1/4, 2/4",
        "Power of each pairwise comparison (t tests at alpha 0.05/3)",
        "Groups 1 vs 2: power 0.22 at N = 40, 0.47 at N = 80",
        "Groups 1 vs 3: power 0.91 at N = 40, above 0.99 at N = 80",
        "Groups 2 vs 3: power 0.30 at N = 40, 0.62 at N = 80"};
    QCOMPARE(lines, expectedStart);
    // The report made from the plan's records alone has the same lines.
    QCOMPARE(PlanReport::report(f.state(), screen->powerCurve, nullptr, QDateTime()).lines,
             screen->report().lines);

    // The e-mail's body, through the composer and the mail program.
    QVERIFY(screen->saveResultsButton && screen->saveResultsButton->touchDown());
    tk::ActionSheet::visibleSheets().value(0)->userTap(1);
    auto* composer = qobject_cast<tk::MailComposeViewController*>(screen->modalViewController());
    QVERIFY(composer);
    composer->toField->userType("researcher@example.org");
    QSignalSpy closed(screen, &tk::ViewController::modalViewControllerChanged);
    composer->sendButton->tap();
    QVERIFY(closed.wait(10000));
    const ParsedMail mail = parseMail(program.message());
    QStringList escaped;
    for (const QString& line : lines)
        escaped << line.toHtmlEscaped();
    // Before the justification paragraph, which ends the body.
    QVERIFY2(mail.body.contains(".<br><br>\n" + escaped.join("<br>\n") + "<br><br>\n"),
             qPrintable(mail.body));
    QCOMPARE(mail.attachments.value(0).fileName, QStringLiteral("SORVEXPowerResults.csv"));
    QVERIFY(mail.attachments.value(0).data.startsWith(
        "test,actualPower,Total Sample Size,betaScale,sigmaScale,alpha,nominalPower,powerMethod,"
        "quantile,ciLower,ciUpper\nUNIREP,")); // the CSV's columns as they were

    // Save Files keeps the lines beside the e-mail's files.
    ui.settle();
    QVERIFY(ui.click("sendEmailButton"));
    QVERIFY(ui.click("actionSheetButton3"));
    QCOMPARE(tk::AlertView::visibleAlerts().value(0)->title(), QStringLiteral("Files Saved"));
    QVERIFY(ui.click("alertButton0"));
    const QStringList folders = QDir(documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 1);
    QFile saved(QDir(documents).filePath(folders[0] + "/SORVEXResults.txt"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), lines.join('\n') + '\n');
}

// Two different refusals, 404 and 405, have to end in the same kind of sentence, and neither may
// disturb the table, the curve or the dropout, which do not depend on those answers.
void ResultAnswersUiTest::serviceWithoutThePathsSaysSoAndKeepsTheRest() {
    // A remote service of an older kind: the table's and the curve's paths answered by the power
    // server's own computation, the two further paths unknown (404) or refused by method (405).
    FaultServer service({});
    // Runs for each request and tells them apart by path. The two refused paths are tested first;
    // everything else gets a computed answer.
    service.setResponder([](const QByteArray& head, const QByteArray& body) {
        // Only the text up to the first carriage return, so a header that happened to contain one
        // of the paths could not decide the answer.
        const QByteArray requestLine = head.left(head.indexOf('\r'));
        if (requestLine.contains("/power/sensitivity"))
            return FaultServer::http(404, "application/json", R"({"error":"Not found"})", "Not Found");
        if (requestLine.contains("/power/pairwise"))
            return FaultServer::http(405, "text/plain", "Method Not Allowed", "Method Not Allowed");
        // The worked example is solved for power, so this one kind of computation serves the
        // remaining requests.
        const auto answer =
            sorvex::power::PowerService::answer(sorvex::power::SolveFor::Power, body.toStdString());
        return FaultServer::http(answer.status, "application/json", QByteArray::fromStdString(answer.body),
                                 "OK");
    });
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* screen = openResults(f, workedExample(), [&service] {
        PowerServiceEndpoint::current()->setBaseAddress(service.baseAddress());
    });
    UiDriver& ui = f.ui();
    // An exact count, so a refused path asked again would fail here.
    QCOMPARE(service.requestCount(), 3);
    QVERIFY(screen->powerCurve->isShown());
    QCOMPARE(ui.text("sensitivityUnavailableLine"),
             QStringLiteral("The smallest detectable effect: not available from this power service"));
    QCOMPARE(ui.text("pairwiseUnavailableLine"),
             QStringLiteral("Pairwise comparisons: not available from this power service"));
    QVERIFY(!ui.isShown("pairsTable"));
    // The full list of names shows that no sensitivity, pairwise or all-pairs line is left
    // standing empty.
    QCOMPARE(shownLineNames(ui), (QStringList{"resultLine1", "resultLine2"}));
    QCOMPARE(ui.text("resultLine1"), QStringLiteral("N = 40: 10, 10, 20 per group, power 0.932"));
    QCOMPARE(ui.text("powerResultLabel1"), QStringLiteral("0.932"));
    QCOMPARE(ui.text("sampleSizeResultLabel2"), QStringLiteral("80"));
    // The plan's records must be without the two answers as well, or the report could print
    // something the service never gave.
    for (const ResultRecord& record : f.state().resultRecords())
        QVERIFY(!record.sensitivity && !record.pairwise);
    // The dropout needs no service.
    QVERIFY(ui.type("dropoutField", "20"));
    ui.settle();
    // 10 / 0.8 = 12.5 gives 13, while 20 / 0.8 = 25 is exact and stays, so 13 + 13 + 25 = 51.
    QVERIFY(ui.text("resultLine1").endsWith("; with 20% dropout, recruit 13, 13, 25 (51 in all)"));
    // The list that goes into the e-mail and the files says it too, so a reader of those learns
    // why the answer is absent.
    QVERIFY(screen->resultLines().contains(
        QStringLiteral("Pairwise comparisons: not available from this power service")));
    ui.screenshot("answers-not-available");
}

void ResultAnswersUiTest::equalMeansSayWhyNoEffectScales() {
    // Solving for power with equal means the table holds alpha; no scale of no differences detects
    // anything, and the service's reason takes the answer's place.
    CalculatedDesign equal = workedExample();
    // The means alone are changed; sizes and variance stay those of the worked example.
    equal.means = {"1", "1", "1"};
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* screen = openResults(f, equal);
    UiDriver& ui = f.ui();
    // Refused is the status for a service that knows the question and gives a reason for having no
    // answer. That reason is shown as it came, unlike the general sentence for a path the service
    // does not have.
    QCOMPARE(screen->answers->sensitivityStatus(), ResultAnswers::Status::Refused);
    QCOMPARE(ui.text("sensitivityUnavailableLine"),
             QStringLiteral("The smallest detectable effect: All group means are equal, so no scale of their "
                            "differences gives a power of 0.8."));
    // The pairwise answer does exist here, but no pair is weaker than another, so the line says
    // that in place of naming one.
    QCOMPARE(ui.text("pairwiseLine1"),
             QStringLiteral("Follow-up t tests: all group means are equal, so no pairwise "
                            "comparison has more power than its alpha of 0.05/3."));
    QVERIFY(!ui.isShown("sensitivityLine1"));
    // Without a difference a test's power is its alpha: 0.05 / 3 = 0.0167, shown as 0.02. The
    // overall test in the table keeps the undivided 0.05.
    QCOMPARE(ui.text("pairsCell1_1"), QStringLiteral("0.02"));
    QCOMPARE(ui.text("powerResultLabel1"), QStringLiteral("0.05"));
}

void ResultAnswersUiTest::welchDesignHasWelchPairs() {
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* screen = openResults(f, workedExample(), [&f] {
        StudyPlan& plan = f.state();
        plan.test = TestKind::Welch;
        for (int i = 0; i < 3; ++i)
            plan.groupVariances[size_t(i)] = WrittenNumber::fromText(QString::number(1 + 3 * i));
    });
    UiDriver& ui = f.ui();
    QCOMPARE(screen->answers->sensitivityStatus(), ResultAnswers::Status::Answered);
    QCOMPARE(screen->answers->pairwiseStatus(), ResultAnswers::Status::Answered);
    QVERIFY2(ui.text("resultLine1").contains("power of Welch's F test"), qPrintable(ui.text("resultLine1")));
    QVERIFY(ui.text("sensitivityLine1")
                .startsWith("The smallest effect this design detects with power 0.80: f = "));
    QVERIFY2(ui.text("pairwiseLine1")
                 .startsWith("Follow-up Welch t tests: the weakest pairwise comparison, group "),
             qPrintable(ui.text("pairwiseLine1")));
    QCOMPARE(ui.text("pairsCaption"),
             QStringLiteral("Power of each pairwise comparison (Welch t tests at alpha 0.05/3)"));
    ui.screenshot("answers-welch");
}

// Creates the application object and runs the private slots in the order of their declaration.
QTEST_MAIN(ResultAnswersUiTest)
#include "tst_result_answers_ui.moc"
