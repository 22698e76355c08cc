// SPDX-License-Identifier: GPL-3.0-or-later
// The planned contrasts under the pairwise table, through the real results screen against the built-in
// power server: a preset and a contrast typed per group, their powers as a table that assistive technology
// reads as one, a refused contrast, and the contrasts' lines in the report the e-mail and Save Files render.
#include "AppFixture.h"
#include "CalculatedDesigns.h"
#include "ResultsScreen.h"
#include "UiDriver.h"

#include "results/PlanReport.h"
#include "results/PlannedContrasts.h"
#include "results/ResultCellText.h"
#include "results/ResultsExport.h"
#include "results/SavedFileNames.h"
#include "results/SorvexPowerResultViewController.h"
#include "server/service/PowerService.h"

#include "toolkit/AlertView.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The powers the service gives the plan's last document with its contrasts, by contrast and row.
QVector<QStringList> servicePowers(const StudyPlan& plan) {
    sorvex::power::ComputeBudget unlimited;
    const QByteArray body = QJsonDocument(*plan.lastDocument).toJson();
    const auto answer = sorvex::power::PowerService::contrast(body.toStdString(), unlimited);
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(answer.body)).array();
    QVector<QStringList> out(plan.contrasts.size());
    for (const QJsonValue& row : rows)
        for (qsizetype c = 0; c < out.size(); ++c)
            out[c] << powerText(row.toObject()["contrasts"].toArray()[c].toObject()["power"].toDouble());
    return out;
}

QVector<QStringList> tableCells(QQuickItem* item, QStringList* headers) {
    QVector<QStringList> rows;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(item);
    if (!table || table->role() != QAccessible::Table || !table->tableInterface()) return rows;
    QAccessibleTableInterface* cells = table->tableInterface();
    for (int c = 0; c < cells->columnCount(); ++c)
        *headers << cells->columnDescription(c);
    for (int r = 0; r < cells->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < cells->columnCount(); ++c)
            row << cells->cellAt(r, c)->text(QAccessible::Name);
        rows << row;
    }
    return rows;
}

// Where a table's texts cannot be read: a cell cut short, a word broken over two lines, a cell past the
// table's edge or over the next one. Empty when every cell reads in full.
QStringList unreadableCells(UiDriver& ui, const QString& prefix) {
    QStringList faults;
    QQuickItem* table = ui.find(prefix + "Table");
    for (int r = 0; QQuickItem* row = ui.find(QStringLiteral("%1Row%2").arg(prefix).arg(r)); ++r) {
        qreal lastRight = 0;
        for (int c = 0; QQuickItem* cell = ui.find(QStringLiteral("%1Cell%2_%3").arg(prefix).arg(r).arg(c));
             ++c) {
            const QString text = cell->property("text").toString();
            const QRectF box = cell->mapRectToItem(table, QRectF(0, 0, cell->width(), cell->height()));
            if (cell->property("truncated").toBool()) faults << text + " is cut short";
            if (cell->property("lineCount").toInt() > text.count(' ') + 1) faults << text + " breaks a word";
            if (box.right() > table->width() + 0.5) faults << text + " runs past the table";
            if (box.left() < lastRight - 0.5) faults << text + " is drawn over the cell before it";
            if (cell->mapRectToItem(row, QRectF(0, 0, cell->width(), cell->height())).bottom() >
                row->height() + 0.5)
                faults << text + " is taller than its row";
            lastRight = box.right();
        }
    }
    return faults;
}

} // namespace

class PlannedContrastsUiTest : public QObject {
    Q_OBJECT
private slots:
    void presetAndOwnContrastShowTheirPowersAndGoIntoTheReport();
    void solvingForSampleSizeEachContrastSaysTheTotalItNeeds();
    void covariateIsNamedInEveryTextAndComesBackWithTheContrasts();
    void tablesReadInFullAtEveryWindowWidth();
};

void PlannedContrastsUiTest::presetAndOwnContrastShowTheirPowersAndGoIntoTheReport() {
    AppFixture f(AppFixture::Drawing::Quick);
    SorvexPowerResultViewController* vc = openResults(f, workedExample());
    UiDriver& ui = f.ui();

    // The linear trend over the three groups.
    QVERIFY(ui.click("contrastPreset0"));
    QTRY_VERIFY(ui.isShown("contrastsTable"));
    QCOMPARE(f.state().contrasts.size(), 1);
    QStringList headers;
    QVector<QStringList> rows = tableCells(ui.find("contrastsTable"), &headers);
    QCOMPARE(headers, (QStringList{"Contrast", "N = 40", "N = 80"}));
    QVector<QStringList> powers = servicePowers(f.state());
    QCOMPARE(rows, (QVector<QStringList>{QStringList{"Linear trend"} + powers[0]}));
    // Tab on to the next preset: it shows the focus ring every other control shows.
    ui.key(Qt::Key_Tab);
    QQuickItem* next = ui.find("contrastPreset1");
    QVERIFY(next->hasActiveFocus());
    QVERIFY(next->findChild<QQuickItem*>(QStringLiteral("focusRing"))->isVisible());
    QVERIFY(!ui.find("contrastPreset0")->findChild<QQuickItem*>(QStringLiteral("focusRing"))->isVisible());
    ui.screenshot("planned-contrasts-focus-ring");

    // A contrast of one's own, typed per group: a decimal comma reads, numbers that do not add up to 0 are
    // refused and leave the contrasts as they were.
    QVERIFY(ui.click("contrastPreset2"));
    QTRY_VERIFY(ui.isShown("contrastCoefficient3"));
    for (const auto& [field, text] : {std::pair{"contrastCoefficient1", "1"},
                                      {"contrastCoefficient2", "1"},
                                      {"contrastCoefficient3", "1"}})
        QVERIFY(ui.type(field, text));
    QVERIFY(ui.click("addContrastButton"));
    QCOMPARE(ui.text("contrastMessage"), PlannedContrasts::coefficientError);
    QCOMPARE(f.state().contrasts.size(), 1);
    QVERIFY(ui.type("contrastCoefficient2", QStringLiteral("\b-0,5")));
    QVERIFY(ui.type("contrastCoefficient3", QStringLiteral("\b-0,5")));
    QVERIFY(ui.click("addContrastButton"));
    QTRY_VERIFY(ui.isShown("contrastsRow2"));
    headers.clear();
    rows = tableCells(ui.find("contrastsTable"), &headers);
    powers = servicePowers(f.state());
    QCOMPARE(rows, (QVector<QStringList>{QStringList{"Linear trend"} + powers[0],
                                         QStringList{"Your own 2"} + powers[1]}));
    ui.scrollIntoView(ui.find("contrastsTable"));
    ui.screenshot("planned-contrasts");

    // The report the e-mail's body, Save Files and Copy Results render: a part of its own.
    const QStringList lines = vc->resultLines();
    const qsizetype at = lines.indexOf(PlannedContrasts::heading);
    QVERIFY2(at >= 0, qPrintable(lines.join('\n')));
    QCOMPARE(lines.value(at + 1), QStringLiteral("Linear trend (-1, 0, 1): power %1 at N = 40, %2 at N = 80")
                                      .arg(powers[0][0], powers[0][1]));
    QCOMPARE(lines.value(at + 2),
             QStringLiteral("Your own 2 (1, -0,5, -0,5): power %1 at N = 40, %2 at N = 80")
                 .arg(powers[1][0], powers[1][1]));
    // The document kept for the e-mail and Save Files carries them, for Open Design.
    QCOMPARE(f.state().lastDocument->value("contrastList").toArray().size(), 2);
}

void PlannedContrastsUiTest::solvingForSampleSizeEachContrastSaysTheTotalItNeeds() {
    AppFixture f(AppFixture::Drawing::Quick);
    openResults(f, solvingForSampleSize(workedExample(), {0}));
    UiDriver& ui = f.ui();
    QVERIFY(ui.click("contrastPreset1"));
    QTRY_VERIFY(ui.isShown("contrastsRow2"));
    QStringList headers;
    const QVector<QStringList> rows = tableCells(ui.find("contrastsTable"), &headers);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value(0), QStringLiteral("Group 2 vs 1"));
    QCOMPARE(rows[1].value(0), QStringLiteral("Group 3 vs 1"));
    // The service's totals for the row's target, a multiple of the relative sizes' sum (4).
    sorvex::power::ComputeBudget unlimited;
    const auto answer = sorvex::power::PowerService::contrast(
        QJsonDocument(*f.state().lastDocument).toJson().toStdString(), unlimited);
    const QJsonArray contrasts = QJsonDocument::fromJson(QByteArray::fromStdString(answer.body))
                                     .array()[0]
                                     .toObject()["contrasts"]
                                     .toArray();
    for (int c = 0; c < 2; ++c) {
        const qint64 total = contrasts[c].toObject()["targetTotalSampleSize"].toInteger();
        QCOMPARE(total % 4, 0);
        QVERIFY2(rows[c].value(1).endsWith(QStringLiteral(" (N = %1)").arg(total)),
                 qPrintable(rows[c].value(1)));
    }
    // The screen draws each cell whole, not cut short ("0.906 (N = …"): a screen reader's name has it all.
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 1; ++c) {
            const QQuickItem* cell = ui.find(QStringLiteral("contrastsCell%1_%2").arg(r).arg(c));
            QVERIFY(cell);
            QVERIFY2(!cell->property("truncated").toBool(), qPrintable(cell->property("text").toString()));
        }
}

// One covariate explaining half the within-group variance, with the linear trend: every text that gives a
// power and the curve's picture name the ANCOVA (the powers are not the unadjusted test's), the report's
// contrasts are the screen's, and the saved design opens again with both and the same report.
void PlannedContrastsUiTest::covariateIsNamedInEveryTextAndComesBackWithTheContrasts() {
    QTemporaryDir home;
    const QString documents = home.filePath("Documents");
    Device device(QString(), documents);
    AppFixture f(AppFixture::Drawing::Quick);
    CalculatedDesign design = workedExample();
    design.covariates = 1;
    design.covariatePercent = QStringLiteral("50");
    SorvexPowerResultViewController* vc = openResults(f, design);
    f.state().smallestGroupSizesEntered = true; // as the step leaves it
    UiDriver& ui = f.ui();
    QVERIFY(ui.click("contrastPreset0"));
    QTRY_VERIFY(ui.isShown("contrastsTable"));

    const QString ancova = QStringLiteral("ANCOVA with 1 covariate (R² = 0.50)");
    const QString power = powerText(f.state().results[0]->actualPower.value.value_or(0));
    QCOMPARE(ui.text("resultLine1"),
             QStringLiteral("N = 40: 10, 10, 20 per group, power of %1 %2").arg(ancova, power));
    const PlanReport::Report report = vc->report();
    QVERIFY2(report.designLines.contains("Test: " + ancova), qPrintable(report.designLines.join('\n')));
    // The curve's picture, saved and sent, writes the design under the curve: the ANCOVA's.
    const std::optional<PowerCurveRequest::OneWayDesign> drawn = PowerCurveRequest::designFromPlan(f.state());
    QVERIFY(drawn);
    QCOMPARE(designLines(*drawn).value(2), QStringLiteral("Means 0, 1.5, 3; common variance 4; ") + ancova);
    QVERIFY2(report.justification.startsWith(
                 "A power analysis was conducted for an analysis of covariance (ANCOVA) with 1 covariate "
                 "(R² = 0.50) comparing the means of 3 groups"),
             qPrintable(report.justification));
    // The contrasts' part of the report is the screen's table.
    QStringList headers;
    const QVector<QStringList> shown = tableCells(ui.find("contrastsTable"), &headers);
    QCOMPARE(report.sections.size(), 1);
    QCOMPARE(report.sections[0].table.rows, shown);
    QCOMPARE(report.sections[0].lines,
             QStringList{QStringLiteral("Linear trend (-1, 0, 1): power %1 at N = 40, %2 at N = 80")
                             .arg(shown.value(0).value(1), shown.value(0).value(2))});

    // Save Files: the text file is the report's lines, the row's naming the ANCOVA.
    QVERIFY(ui.click("sendEmailButton"));
    QVERIFY(ui.click("actionSheetButton3"));
    QCOMPARE(tk::AlertView::visibleAlerts().value(0)->title(), QStringLiteral("Files Saved"));
    QVERIFY(ui.click("alertButton0"));
    const QStringList folders = QDir(documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 1);
    QFile text(QDir(documents).filePath(folders[0] + "/" + ResultsExport::resultLinesFileName));
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QStringList saved = QString::fromUtf8(text.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(saved, report.textLines());
    QVERIFY(saved.value(0).endsWith("power of " + ancova + " " + power));
    // Each says the contrast once: the text by its line, the PDF by its table with the coefficients under it.
    const QString sentence = report.sections[0].lines.value(0);
    QCOMPARE(saved.count(sentence), 1);
    QVERIFY(!saved.contains(headers.join(", ")));
    const QString pdfPath = QDir(documents).filePath(folders[0] + "/" + SavedFileNames::reportFileName);
    QDir().mkpath(SORVEX_TEST_OUTPUT_DIR);
    QFile::remove(SORVEX_TEST_OUTPUT_DIR "/report-covariate-contrast.pdf");
    QFile::copy(pdfPath, SORVEX_TEST_OUTPUT_DIR "/report-covariate-contrast.pdf"); // to look at
    QProcess pdftotext;
    pdftotext.start("pdftotext", {pdfPath, "-"});
    QVERIFY(pdftotext.waitForFinished(30000) && pdftotext.exitCode() == 0);
    const QString pdf = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    QVERIFY2(pdf.contains("Coefficients: Linear trend (-1, 0, 1)"), qPrintable(pdf));
    QVERIFY2(!pdf.contains(sentence), qPrintable(pdf));
    QVERIFY2(pdf.contains(report.sections[0].table.caption), qPrintable(pdf));

    // Opened again: the covariate and the contrast are back, and so are the screen's table and the report.
    QVERIFY(ui.click("backButton"));
    QTRY_VERIFY(ui.isShown("openDesignButton"));
    f.state().reset();
    QVERIFY(ui.click("openDesignButton"));
    QVERIFY(ui.click("actionSheetButton0"));
    QVERIFY(!ui.isShown("alert"));
    QTRY_COMPARE(ui.text("designTableCell0_6Detail"), QStringLiteral("1, R² = 0.50"));
    QCOMPARE(f.state().contrasts.size(), 1);
    QVERIFY(calculateThroughTheWindow(f));
    auto* reopened =
        qobject_cast<SorvexPowerResultViewController*>(f.designNavigation()->topViewController());
    QVERIFY(reopened);
    QTRY_VERIFY(!reopened->powerCurve->isWaiting() && !reopened->answers->isWaiting());
    QTRY_VERIFY(ui.isShown("contrastsTable"));
    headers.clear();
    QTRY_COMPARE(tableCells(ui.find("contrastsTable"), &headers), shown);
    QCOMPARE(ui.text("resultsTableHeader0"), ancova);
    QCOMPARE(reopened->report().textLines(), report.textLines());
    ui.scrollIntoView(ui.find("contrastsTable"));
    ui.screenshot("covariate-contrasts-reopened");
}

// Sample-size mode gives the longest texts ("0.906 (N = 112)") and four of them a row: from the
// narrowest window to a wide one, every cell of the contrasts and the pairs tables reads in full.
void PlannedContrastsUiTest::tablesReadInFullAtEveryWindowWidth() {
    AppFixture f(AppFixture::Drawing::Quick);
    openResults(f, solvingForSampleSize(workedExample(), {0, 1, 2, 3}));
    UiDriver& ui = f.ui();
    // The linear trend's long name, then each group against group 1: three columns' worth of names.
    for (const auto& [preset, lastRow] :
         {std::pair{"contrastPreset0", "contrastsRow1"}, {"contrastPreset1", "contrastsRow2"}}) {
        ui.window()->resize(1152, 700);
        QVERIFY(ui.click(preset));
        QTRY_VERIFY(ui.isShown(lastRow));
        QVERIFY(ui.text("contrastsCell1_1").contains("(N"));
        for (const int width : {320, 390, 640, 1152}) {
            ui.window()->resize(width, 700);
            ui.settle();
            for (const QString prefix : {"contrasts", "pairs"}) {
                if (!ui.find(prefix + "Table") || !ui.find(prefix + "Table")->isVisible()) continue;
                const QStringList faults = unreadableCells(ui, prefix);
                QVERIFY2(
                    faults.isEmpty(),
                    qPrintable(QStringLiteral("%1 px, %2: %3").arg(width).arg(prefix, faults.join("; "))));
            }
            ui.scrollIntoView(ui.find("contrastsTable"));
            ui.screenshot(QStringLiteral("%1-%2px").arg(preset).arg(width));
        }
    }
    // Still a table to assistive technology: the name column and a column per target.
    QStringList headers;
    const QVector<QStringList> rows = tableCells(ui.find("contrastsTable"), &headers);
    QCOMPARE(headers.size(), 5);
    QCOMPARE(rows.value(1).value(0), QStringLiteral("Group 3 vs 1"));
}

QTEST_MAIN(PlannedContrastsUiTest)
#include "tst_planned_contrasts_ui.moc"
