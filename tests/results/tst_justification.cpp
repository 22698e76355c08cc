// SPDX-License-Identifier: GPL-3.0-or-later
// The sample-size justification written whole, one design in each mode, Welch's test and a dropout
// allowance, against the texts in tests/data/justification-*.txt; the dropout arithmetic; and the name of
// the folder Save Files writes into.
#include "results/Justification.h"
#include "results/PlanReport.h"
#include "results/PowerCurve.h"
#include "results/SavedFileNames.h"

#include "JsonCompare.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Justification::Input;
using Justification::Row;

// True when actual is the text of tests/data/NAME (its one line, without the final line feed). Otherwise
// writes tests/data/NAME.fail and prints a word diff, one word a line, so that a changed number stands out.
bool matchesTextFile(const QString& actual, const QString& name) {
    const QString expected = QString::fromUtf8(jsoncompare::dataFile(name)).chopped(1);
    const QString failPath = jsoncompare::dataPath(name) + QStringLiteral(".fail");
    if (actual == expected) {
        QFile::remove(failPath);
        return true;
    }
    QFile fail(failPath);
    if (fail.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail.write(actual.toUtf8() + '\n');
    fail.close();
    QTemporaryDir dir;
    const auto wordsFile = [&dir](const QString& file, const QString& text) {
        QFile out(dir.filePath(file));
        if (out.open(QIODevice::WriteOnly))
            out.write(QString(text).replace(QLatin1Char(' '), QLatin1Char('\n')).toUtf8());
        return out.fileName();
    };
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), wordsFile(QStringLiteral("expected"), expected),
                                        wordsFile(QStringLiteral("actual"), actual)});
    diff.waitForFinished();
    qWarning("%s differs; the actual text is in %s:\n%s", qPrintable(name), qPrintable(failPath),
             diff.readAllStandardOutput().constData());
    return false;
}

// The worked example: three groups 1:1:2, means 0, 1.5, 3, variance 4, with the power server's answers.
Input workedExample() {
    Input in;
    in.alpha = QStringLiteral("0.05");
    in.relativeSizes = {1, 1, 2};
    in.means = {"0", "1.5", "3"};
    in.variances = {"4"};
    in.cohensF = 0.6218671;
    in.applicationName = QStringLiteral("SORVEX Lite");
    in.applicationVersion = QStringLiteral("1.0.0");
    return in;
}

} // namespace

Q_DECLARE_METATYPE(Input)

class JustificationTest : public QObject {
    Q_OBJECT
private slots:
    void paragraph_data() {
        QTest::addColumn<Input>("input");
        QTest::addColumn<QString>("golden");

        Input power = workedExample();
        power.rows = {{40, {10, 10, 20}, "0.932213174800945", {}, {}},
                      {80, {20, 20, 40}, "0.9991562618159652", {}, {}}};
        // The further answers of the worked example as the power server gives them.
        power.comparisonAlpha = "0.05/3";
        power.rows[0].sensitivityTarget = power.rows[1].sensitivityTarget = "0.80";
        power.rows[0].smallestF = 0.51135;
        power.rows[0].smallestScale = 0.82229;
        power.rows[1].smallestF = 0.354;
        power.rows[1].smallestScale = 0.57;
        power.rows[0].weakestFirst = power.rows[1].weakestFirst = 1;
        power.rows[0].weakestSecond = power.rows[1].weakestSecond = 2;
        power.rows[0].weakestPower = 0.21734;
        power.rows[1].weakestPower = 0.4731;
        QTest::newRow("power: two sizes") << power << "justification-power.txt";

        Input sampleSize = workedExample();
        sampleSize.solvingForSampleSize = true;
        sampleSize.rows = {{32, {8, 8, 16}, "0.8571272153782193", "0.80", {}},
                           {44, {11, 11, 22}, "0.954290654780169", "0.95", {}}};
        QTest::newRow("sample size: two targets") << sampleSize << "justification-sample-size.txt";

        // The powers are given: what is tested is how the paragraph names the test, the variances and the
        // method, and that it gives no Cohen's f. A mean typed with a decimal comma is written as computed.
        Input welch = workedExample();
        welch.test = TestKind::Welch;
        welch.relativeSizes = {1, 3};
        welch.means = {"0", "1,5"};
        welch.variances = {"4", "1"};
        welch.rows = {{40, {10, 30}, "0.7345678", {}, {}}};
        QTest::newRow("Welch: a variance for each group") << welch << "justification-welch.txt";

        // Sizes that divide exactly (9 of 10 % stays 10) beside one that does not.
        Input dropout = workedExample();
        dropout.solvingForSampleSize = true;
        dropout.relativeSizes = {1, 1, 1, 1};
        dropout.means = {"10", "10", "11", "12"};
        dropout.variances = {"2"};
        dropout.cohensF = 0.29;
        dropout.dropoutPercent = 10;
        dropout.rows = {
            {36, {9, 9, 9, 9}, "0.9", "0.90", Justification::recruited({9, 9, 9, 9}, 10)},
            {40, {10, 10, 10, 10}, "0.95012", "0.95", Justification::recruited({10, 10, 10, 10}, 10)}};
        QTest::newRow("dropout: sample size, equal groups") << dropout << "justification-dropout.txt";
    }
    void paragraph() {
        QFETCH(Input, input);
        QFETCH(QString, golden);
        const QString text = Justification::paragraph(input);
        QVERIFY(!text.contains(QLatin1Char('\n')));
        QVERIFY(matchesTextFile(text, golden));
    }

    // One way to say a power: the row's line, the paragraph and the report's table say it alike, cut as the
    // results table cuts it, and a power that is 1 at three decimals is "above 0.999".
    void powerWords_data() {
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("words");
        QTest::newRow("cut, not rounded") << "0.8026"
                                          << "0.802";
        QTest::newRow("just under 0.9995") << "0.9994"
                                           << "0.999";
        QTest::newRow("1 at three decimals") << "0.99995"
                                             << "above 0.999";
        QTest::newRow("1 as the service writes it") << "1"
                                                    << "above 0.999";
    }
    void powerWords() {
        QFETCH(QString, power);
        QFETCH(QString, words);
        const double value = power.toDouble();
        QCOMPARE(powerText(value), words);
        ResultRow row;
        row.total = 33;
        row.power = value;
        row.groupSizes = {3, 30};
        QCOMPARE(resultRowLine(row), "N = 33: 3, 30 per group, power " + words);

        // A plan solving for sample size whose one row has this power, through the report.
        StudyPlan plan;
        plan.solvingFor = plan.resultsSolvedFor = SolvingFor::SampleSize;
        plan.alpha = WrittenNumber::fromText("0.05");
        plan.groupCount = 2;
        plan.relativeSizes = {1, 10};
        plan.means[0] = WrittenNumber::fromText("0");
        plan.means[1] = WrittenNumber::fromText("0.5");
        plan.variance = WrittenNumber::fromText("4");
        ResultRecord record;
        record.total = WrittenNumber::fromText("33");
        record.groupSizes = {3, 30};
        record.actualPower = WrittenNumber::fromText(power);
        record.target = WrittenNumber::fromText("0.8");
        plan.results[0] = record;
        const PlanReport::Report report = PlanReport::report(plan, nullptr, nullptr, QDateTime());
        QCOMPARE(report.results.header.mid(0, 3), (QStringList{"Power", "Sample Size", "Actual power"}));
        QCOMPARE(report.results.rows.value(0).mid(0, 3), (QStringList{"0.8", "33", words}));
        QVERIFY2(report.justification.contains("for a power of at least 0.80 (actual power " + words + ")"),
                 qPrintable(report.justification));
        QVERIFY(report.lines.value(0).endsWith("power " + words + " (target 0.80)"));
    }

    void recruited_data() {
        QTest::addColumn<qint64>("planned");
        QTest::addColumn<int>("percent");
        QTest::addColumn<qint64>("recruit");
        QTest::newRow("no dropout") << qint64(17) << 0 << qint64(17);
        QTest::newRow("divides exactly: 9 at 10 %") << qint64(9) << 10 << qint64(10);
        QTest::newRow("divides exactly: 45 at 10 %") << qint64(45) << 10 << qint64(50);
        QTest::newRow("rounds up: 10 at 10 %") << qint64(10) << 10 << qint64(12);
        QTest::newRow("half: 7 at 50 %") << qint64(7) << 50 << qint64(14);
        QTest::newRow("1 %: one more") << qint64(1) << 1 << qint64(2);
        QTest::newRow("a large group") << qint64(1234567) << 25 << qint64(1646090);
    }
    void recruited() {
        QFETCH(qint64, planned);
        QFETCH(int, percent);
        QFETCH(qint64, recruit);
        QCOMPARE(Justification::recruited(planned, percent), recruit);
        // The smallest whole number that keeps the plan: one fewer would not.
        QVERIFY(recruit * (100 - percent) >= planned * 100);
        QVERIFY((recruit - 1) * (100 - percent) < planned * 100);
    }

    void folderName_data() {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<bool>("sampleSize");
        QTest::addColumn<int>("groups");
        QTest::addColumn<QString>("name");
        const QDate day(2026, 12, 21);
        QTest::newRow("power, 3 groups") << QDateTime(day, QTime(14, 5, 59)) << false << 3
                                         << QString::fromUtf8("2026-12-21 14.05 – power, 3 groups");
        QTest::newRow("sample size, 2 groups, morning")
            << QDateTime(day, QTime(9, 3)) << true << 2
            << QString::fromUtf8("2026-12-21 09.03 – sample size, 2 groups");
        QTest::newRow("10 groups at midnight") << QDateTime(QDate(2027, 1, 2), QTime(0, 0)) << false << 10
                                               << QString::fromUtf8("2027-01-02 00.00 – power, 10 groups");
    }
    void folderName() {
        QFETCH(QDateTime, moment);
        QFETCH(bool, sampleSize);
        QFETCH(int, groups);
        QFETCH(QString, name);
        QCOMPARE(SavedFileNames::folderName(moment, sampleSize, groups), name);
        // A folder name on any desktop: no path separator, no colon.
        QVERIFY(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char(':')));
    }
};

QTEST_GUILESS_MAIN(JustificationTest)
#include "tst_justification.moc"
