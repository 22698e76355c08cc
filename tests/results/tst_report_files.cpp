// SPDX-License-Identifier: GPL-3.0-or-later
// The files a plan is handed in with: the power curve as SVG (it parses, and its marked points lie where
// the table's rows are) and the PDF report (its text read back by pdftotext in reading order, one page,
// every font embedded, the checksum the one sha256sum gives).
#include "AppFixture.h"
#include "CalculatedDesigns.h"
#include "JsonCompare.h"
#include "ResultsScreen.h"

#include "results/CurveSvg.h"
#include "results/Justification.h"
#include "results/PowerCurve.h"
#include "results/PowerCurvePainter.h"
#include "results/ReportPdf.h"
#include "results/ResultCellText.h"
#include "results/ResultsExport.h"
#include "service/PowerCurveRequest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

// The curve of a calculated design with the power server's own points, answered without HTTP.
void showCurve(PowerCurve& curve, const SorvexAppDelegate& s) {
    const QJsonObject document = *s.lastDocument;
    curve.setDesign(PowerCurveRequest::designFromPlan(s), document, ResultsExport::resultRows(s),
                    s.solvingFor == SolvingFor::SampleSize);
    const QByteArray body = PowerCurveRequest::requestBody(document, curve.requestedGroupSizes());
    const auto answer =
        sorvex::power::PowerService::answer(sorvex::power::SolveFor::Power, body.toStdString());
    curve.answered(PowerCurveRequest::pointsFromAnswer(
        QJsonDocument::fromJson(QByteArray::fromStdString(answer.body)).array(),
        curve.requestedGroupSizes().size()));
}

// "matrix(a,b,c,d,e,f)" (the only transform the SVG generator writes); identity otherwise.
QTransform transformOf(const QStringView attribute) {
    // Static, so the pattern is compiled once and shared by the calls. The capture takes
    // everything up to the closing bracket, and the numbers are split afterwards.
    static const QRegularExpression matrix(QStringLiteral(R"(matrix\(([^)]*)\))"));
    const auto match = matrix.match(attribute);
    if (!match.hasMatch()) return {};
    const QStringList v = match.captured(1).split(QLatin1Char(','));
    // QTransform's six-argument constructor takes the values in SVG's own order a to f. With
    // "matrix(2,0,0,2,10,20)" the point (5,5) goes to (20,30). Any other count of values leaves
    // the element untransformed.
    if (v.size() != 6) return {};
    return QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(),
                      v[5].toDouble());
}

// What readSvg() collects from one drawing. An empty error means the XML was read to its end, and
// viewBox stays an invalid size when the attribute does not have four parts, so a comparison with
// a real size fails.
struct SvgContent {
    QString error;
    QSizeF viewBox;
    QString title;
    QVector<QPointF> circles; // the centres of the marks, in the document's user units
    QStringList texts;
};

// Walks the XML once and keeps a stack of transforms, one entry for each open element on top of an
// identity at the bottom. Marks may sit inside nested groups, so their cx and cy mean nothing
// until the transforms of all the enclosing elements have been applied.
SvgContent readSvg(const QByteArray& svg) {
    SvgContent out;
    QXmlStreamReader xml(svg);
    // The identity at the bottom gives the root element a parent to multiply with and is never
    // popped by a well-formed document.
    QVector<QTransform> transforms{QTransform()};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto attributes = xml.attributes();
            // Qt multiplies points from the left, so the element's own transform stands first and
            // its parent's second: a point passes through the innermost transform before the outer
            // ones. Every start element pushes, even one without a transform, so that each end
            // element can pop.
            transforms << transformOf(attributes.value(QStringLiteral("transform"))) * transforms.last();
            const QStringView name = xml.name();
            if (name == QLatin1String("svg")) {
                const QStringList box =
                    attributes.value(QStringLiteral("viewBox")).toString().split(QLatin1Char(' '));
                // A box of "0 0 480 300" gives 480 by 300; the origin in the first two parts is
                // not kept.
                if (box.size() == 4) out.viewBox = QSizeF(box[2].toDouble(), box[3].toDouble());
            } else if (name == QLatin1String("title")) {
                // readElementText() also consumes the closing tag, so the end-element branch never
                // sees it and the entry pushed for the title has to be popped here. Without that,
                // later elements would be placed with the wrong parent.
                out.title = xml.readElementText();
                transforms.removeLast();
            } else if (name == QLatin1String("circle") || name == QLatin1String("ellipse")) {
                // A missing cx or cy reads as 0, which is also SVG's default. The top of the stack
                // already includes the mark's own transform.
                out.circles << transforms.last().map(
                    QPointF(attributes.value(QStringLiteral("cx")).toDouble(),
                            attributes.value(QStringLiteral("cy")).toDouble()));
            } else if (name == QLatin1String("text")) {
                // Child elements such as tspan are read through as part of the text, and their
                // closing tags are consumed along with it. They never reach the push above, so one
                // pop balances the one push.
                out.texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                transforms.removeLast();
            }
        } else if (xml.isEndElement()) {
            transforms.removeLast();
        }
    }
    // atEnd() is also true after a parse error, so the loop stops there and what was gathered
    // before it may be incomplete. Callers check error first.
    if (xml.hasError()) out.error = xml.errorString();
    return out;
}

// Runs a command-line tool and returns its standard output. A tool that is missing, fails or takes
// over 30 seconds only leaves a warning; the text returned is then empty or partial, and the
// caller's own check has to fail on it.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString spacesJoined(const QString& text) {
    return text.simplified();
}

// The report of a calculated design, as the results screen makes it.
PlanReport::Report reportOf(const SorvexAppDelegate& s, const PowerCurve& curve) {
    return PlanReport::report(s, &curve, nullptr, QDateTime(QDate(2026, 12, 21), QTime(14, 5)));
}

// Each piece in order in the text, blanks and line breaks counting as one blank.
bool inOrder(const QString& text, const QStringList& pieces) {
    const QString haystack = spacesJoined(text);
    qsizetype from = 0;
    for (const QString& piece : pieces) {
        // The piece is simplified as well, because a double blank in it could never match the
        // simplified text. A piece that is blank throughout is found at once and moves nothing on.
        const qsizetype at = haystack.indexOf(spacesJoined(piece), from);
        if (at < 0) {
            qWarning("not found after character %lld: \"%s\"\nin: %s", qlonglong(from), qPrintable(piece),
                     qPrintable(haystack.mid(from)));
            return false;
        }
        // The next search starts behind this match, so a piece listed twice must occur twice. In
        // "A B A" the pieces A, B, A are found at 0, 2 and 4, but A, A, B fails.
        from = at + spacesJoined(piece).size();
    }
    return true;
}

// The pairs of a report's pairs table ("3 vs 7") as a reader takes them in: page by page, down each block
// of the table (its pairs are left-aligned, so a block's all start at one x), then the next block to the
// right. Read from the words pdftotext places; "1 vs 5:", the weakest pair in the results table, is no
// pair of the pairs table.
QStringList pairsAsRead(const QString& path) {
    struct Pair {
        int page;
        double x, y;
        QString text;
    };
    static const QRegularExpression word(
        QStringLiteral(R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re"));
    QVector<Pair> words;
    int page = 0;
    for (auto it = word.globalMatch(run("pdftotext", {"-bbox", path, "-"})); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page")))
            ++page;
        else
            words.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    static const QRegularExpression group(QStringLiteral("^[0-9]+$"));
    QVector<Pair> pairs;
    for (qsizetype i = 1; i + 1 < words.size(); ++i)
        if (words[i].text == QLatin1String("vs") && group.match(words[i - 1].text).hasMatch() &&
            group.match(words[i + 1].text).hasMatch())
            pairs.append({words[i - 1].page, std::round(words[i - 1].x), words[i - 1].y,
                          words[i - 1].text + " vs " + words[i + 1].text});
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return std::tie(a.page, a.x, a.y) < std::tie(b.page, b.x, b.y);
    });
    QStringList out;
    for (const Pair& p : pairs)
        out << p.text;
    return out;
}

// A report of one row without a curve whose answers are `lines` lines of text, "Answer line 1 of n." on.
PlanReport::Report reportWithLines(int lines) {
    PlanReport::Report report;
    report.designLines = {"Solving for: Sample Size"};
    report.results.header = {"Power", "Sample Size"};
    report.results.rows = {{"0.80", "32"}};
    report.curveMissingText = PowerCurve::notAvailableText;
    for (int i = 1; i <= lines; ++i)
        report.notes << QStringLiteral("Answer line %1 of %2.").arg(i).arg(lines);
    report.created = QDateTime(QDate(2026, 12, 21), QTime(9, 3));
    report.applicationName = "SORVEX Lite";
    report.applicationVersion = "1.0.0";
    report.designDocumentName = "SORVEXLiteStudyDesign.json";
    report.designDocument = "{}";
    return report;
}

bool writePdf(const QString& path, const PlanReport::Report& report) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(ReportPdf::pdf(report)) > 0;
}

} // namespace

class ReportFilesTest : public QObject {
    Q_OBJECT
private slots:
    // The two designs take showCurve() through both values of its sample-size flag. The row's name
    // also becomes the name of the saved picture.
    void svgMarksTheTablesRows_data() {
        QTest::addColumn<CalculatedDesign>("design");
        QTest::newRow("worked example, power") << workedExample();
        QTest::newRow("six groups, sample size") << solvingForSampleSize(sixGroups(), {0, 1, 3});
    }
    void svgMarksTheTablesRows() {
        QFETCH(CalculatedDesign, design);
        AppFixture f;
        f.start();
        calculate(f.state(), design);
        PowerCurve curve;
        showCurve(curve, f.state());
        QVERIFY(curve.isShown());
        // One size serves the SVG, the layout and the image, so a user unit is a pixel and the
        // same coordinates can be used in all three.
        const QSizeF size(480, 300);
        const QByteArray bytes = CurveSvg::powerCurve(curve, size, "Three groups");
        const SvgContent svg = readSvg(bytes);
        QVERIFY2(svg.error.isEmpty(), qPrintable(svg.error));
        QCOMPARE(svg.viewBox, size);
        QCOMPARE(svg.title, CurveSvg::curveTitle);
        const auto layout = PowerCurvePainter::layout(curve, size);
        // Compared before the loop, which indexes the circles by row. It also means that the
        // drawing has no circle or ellipse other than the rows' marks, and that they come in the
        // rows' order.
        QCOMPARE(svg.circles.size(), curve.rows().size());
        for (qsizetype i = 0; i < curve.rows().size(); ++i) {
            const ResultRow& row = curve.rows()[i];
            // The expected place comes from the painter's own layout. The hundredth of a unit
            // allowed is for numbers rounded when written as text.
            const QPointF expected = layout.at(double(row.total), row.power);
            QVERIFY2(QLineF(svg.circles[i], expected).length() < 0.01,
                     qPrintable(QStringLiteral("row %1 at %2,%3, expected %4,%5")
                                    .arg(row.tableRow)
                                    .arg(svg.circles[i].x())
                                    .arg(svg.circles[i].y())
                                    .arg(expected.x())
                                    .arg(expected.y())));
            // contains() compares whole text elements, so a label "140" would not pass for 40.
            QVERIFY(svg.texts.contains(QString::number(row.total)));
        }
        QVERIFY(svg.texts.contains(PowerCurvePainter::horizontalTitle));

        // Drawn by an SVG renderer, each mark is red where the row is.
        QSvgRenderer renderer(bytes);
        QVERIFY(renderer.isValid());
        QImage drawn(size.toSize(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. White also makes a missing mark fail below, where
        // green and blue must be under 100.
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        renderer.render(&painter);
        // Ends the painting before the image is saved and its pixels are read.
        painter.end();
        drawn.save(QStringLiteral(SORVEX_TEST_OUTPUT_DIR "/%1.svg.png").arg(QTest::currentDataTag()));
        for (const QPointF& mark : std::as_const(svg.circles)) {
            // The centre is rounded to the nearest pixel, and the limits leave room for a shade of
            // red other than the pure one.
            const QColor colour = drawn.pixelColor(mark.toPoint());
            QVERIFY2(colour.red() > 180 && colour.green() < 100 && colour.blue() < 100,
                     qPrintable(colour.name()));
        }
    }

    void svgOfACurveNotShownIsEmpty() {
        // Neither a design nor an answer is given to it, which is the state that must yield no
        // bytes at all.
        PowerCurve curve;
        QVERIFY(CurveSvg::powerCurve(curve, QSizeF(370, 260)).isEmpty());
    }

    void pdfReadsBackOnOnePage() {
        AppFixture f;
        f.start();
        calculate(f.state(), workedExample());
        PowerCurve curve;
        showCurve(curve, f.state());
        const PlanReport::Report report = reportOf(f.state(), curve);
        const QByteArray pdf = ReportPdf::pdf(report);
        QVERIFY(pdf.startsWith("%PDF-"));
        QDir().mkpath(SORVEX_TEST_OUTPUT_DIR);
        const QString path = QStringLiteral(SORVEX_TEST_OUTPUT_DIR "/SORVEXReport.pdf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(pdf);
        file.close();

        QVERIFY(run("pdfinfo", {path}).contains(QRegularExpression(QStringLiteral("\\nPages: +1\\n"))));

        QTemporaryDir dir;
        const QString documentPath = dir.filePath(report.designDocumentName);
        QFile document(documentPath);
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.write(report.designDocument);
        document.close();
        const QString checksum = run("sha256sum", {documentPath}).section(QLatin1Char(' '), 0, 0);
        QCOMPARE(checksum.size(), 64);

        QStringList pieces{ReportPdf::title, "Created 2026-12-21 14:05 with SORVEX Lite 1.0.0",
                           ReportPdf::designHeading};
        pieces << report.designLines.mid(0, 1) << ReportPdf::resultsHeading << report.results.caption
               << report.results.header.mid(0, 2).join(' ');
        for (const QStringList& row : report.results.rows)
            pieces << row.mid(0, 2).join(' ');
        pieces << report.notes << PowerCurvePainter::horizontalTitle << ReportPdf::justificationHeading
               << report.justification
               << "SHA-256 of the study design document (SORVEXLiteStudyDesign.json): " + checksum;
        QVERIFY(inOrder(run("pdftotext", {path, "-"}), pieces));

        // pdffonts: name, type (one or two words), encoding, then emb, sub, uni and the object number.
        const QStringList fonts = run("pdffonts", {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString& line : fonts) {
            const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY2(columns.size() >= 7 && columns[columns.size() - 5] == QLatin1String("yes"),
                     qPrintable(line));
        }
    }

    // The report of a plan as the results screen makes it, read back in reading order: one page for four
    // groups solving for sample size, and for six groups with four rows, a dropout and a title; two
    // numbered pages for ten groups with a dropout and a title, where the pairs table goes on to page 2
    // after the pairs of page 1.
    void pdfOfAPlanReadsAsItsGoldenText_data() {
        QTest::addColumn<CalculatedDesign>("design");
        QTest::addColumn<int>("dropout");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("golden");
        QTest::newRow("four groups, four targets")
            << fourGroups() << -1 << QString() << 1 << "report-four-groups";
        // Six groups and four rows with a dropout and a title: the largest plan that keeps to one page.
        CalculatedDesign six = sixGroups();
        six.smallestGroupSizes = {"5", "8", "12", "16"};
        QTest::newRow("six groups, four rows, dropout, title")
            << six << 20 << "Reading tutoring pilot, six schools" << 1 << "report-six-groups";
        QTest::newRow("six groups, four targets, dropout, title")
            << solvingForSampleSize(six, {0, 1, 2, 3}) << 20 << "Reading tutoring pilot, six schools" << 1
            << "report-six-groups-targets";
        QTest::newRow("ten groups, four rows, dropout, title")
            << tenGroups() << 20 << "Reading tutoring pilot, ten schools" << 2 << "report-ten-groups";
    }
    void pdfOfAPlanReadsAsItsGoldenText() {
        QFETCH(CalculatedDesign, design);
        QFETCH(int, dropout);
        QFETCH(QString, title);
        QFETCH(int, pages);
        QFETCH(QString, golden);
        AppFixture f(AppFixture::Drawing::Quick);
        SorvexPowerResultViewController* screen = openResults(f, design);
        if (dropout >= 0) QVERIFY(f.ui().type("dropoutField", QString::number(dropout)));
        if (!title.isEmpty()) QVERIFY(f.ui().type("studyTitleField", title));
        const PlanReport::Report report = PlanReport::report(f.state(), screen->powerCurve, screen->answers,
                                                             QDateTime(QDate(2026, 12, 21), QTime(14, 5)));
        QDir().mkpath(SORVEX_TEST_OUTPUT_DIR);
        const QString path = QStringLiteral(SORVEX_TEST_OUTPUT_DIR "/%1.pdf").arg(golden);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ReportPdf::pdf(report));
        file.close();
        QVERIFY(run("pdfinfo", {path})
                    .contains(QRegularExpression(QStringLiteral("\\nPages: +%1\\n").arg(pages))));
        // The pairs table reads in order, also where it goes on to the next page.
        QStringList pairs;
        for (const QStringList& row : report.pairs.rows)
            pairs << row.value(0);
        QCOMPARE(pairs.size(), design.means.size() * (design.means.size() - 1) / 2);
        QCOMPARE(pairsAsRead(path), pairs);
        // No line twice: the table's rows are not repeated as lines. The text as laid out, a table's row
        // on a line.
        const QString text = run("pdftotext", {"-layout", path, "-"});
        QVERIFY(!text.contains(QStringLiteral("N = %1:").arg(report.results.rows.value(0).value(1))));
        const QString goldenPath = jsoncompare::dataPath(golden + ".txt");
        QFile expected(goldenPath);
        const QString expectedText =
            expected.open(QIODevice::ReadOnly) ? QString::fromUtf8(expected.readAll()) : QString();
        if (text != expectedText) {
            QFile fail(goldenPath + ".fail");
            if (fail.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail.write(text.toUtf8());
            QCOMPARE(text.split('\n'), expectedText.split('\n'));
        }
    }

    // A report longer than a page goes on to a second one, and loses nothing.
    void pdfGoesOnToANewPageWhenFull() {
        const PlanReport::Report report = reportWithLines(50);
        QTemporaryDir dir;
        const QString path = dir.filePath("report.pdf");
        QVERIFY(writePdf(path, report));
        QVERIFY(run("pdfinfo", {path}).contains(QRegularExpression(QStringLiteral("\\nPages: +2\\n"))));
        QVERIFY(inOrder(run("pdftotext", {path, "-"}),
                        {"Answer line 1 of 50.", "Answer line 50 of 50.", "Page 1 of 2", ReportPdf::title,
                         PowerCurve::notAvailableText,
                         "SHA-256 of the study design document (SORVEXLiteStudyDesign.json): " +
                             ReportPdf::sha256Hex("{}"),
                         "Page 2 of 2"}));
        QCOMPARE(ReportPdf::sha256Hex("{}"),
                 "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a");
    }

    // A pairs table in blocks side by side that starts on one page and goes on to the next reads in order:
    // every pair on the first page before any on the second, down each block.
    void pairsTableGoesOnToTheNextPageInOrder() {
        PlanReport::Report report = reportWithLines(30);
        report.pairs.caption = "Power of each pairwise comparison";
        report.pairs.header = {"Groups", "N = 60", "N = 120"};
        QStringList pairs;
        for (int a = 1; a <= 10; ++a)
            for (int b = a + 1; b <= 10; ++b) {
                pairs << QStringLiteral("%1 vs %2").arg(a).arg(b);
                report.pairs.rows.append({pairs.last(), "0.50", "0.90"});
            }
        QTemporaryDir dir;
        const QString path = dir.filePath("report.pdf");
        QVERIFY(writePdf(path, report));
        QVERIFY(run("pdfinfo", {path}).contains(QRegularExpression(QStringLiteral("\\nPages: +2\\n"))));
        const QString first = run("pdftotext", {"-f", "1", "-l", "1", path, "-"});
        const QString second = run("pdftotext", {"-f", "2", "-l", "2", path, "-"});
        QVERIFY(first.contains("1 vs 2") && !second.contains("1 vs 2"));
        QVERIFY(second.contains("9 vs 10") && !first.contains("9 vs 10"));
        QCOMPARE(pairsAsRead(path), pairs);
    }
};

// Starts the GUI application that drawing text needs, then runs the slots.
QTEST_MAIN(ReportFilesTest)
#include "tst_report_files.moc"
