// SPDX-License-Identifier: GPL-3.0-or-later
// The study plan: launch values, the reset, the numbers as written, the step table's progress, and Cohen's f.
#include "AppFixture.h"
#include "DesignFixtures.h"

#include "design/DesignSteps.h"
#include "service/StudyDesignDocument.h"

#include <QTest>

#include <cmath>

class StudyPlanTest : public QObject {
    Q_OBJECT
private slots:
    void launchValues();
    void resetDesignReadsAsLaunched();
    void writtenNumbers_data();
    void writtenNumbers();
    void percentOfStepsDone_data();
    void percentOfStepsDone();
    void cohensFOfTheMeans();
};

void StudyPlanTest::launchValues() {
    AppFixture f;
    const StudyPlan& s = f.state();
    QVERIFY(s == StudyPlan());
    QCOMPARE(s.solvingFor, SolvingFor::None);
    QCOMPARE(s.groupCount, 0);
    QCOMPARE(s.test, TestKind::ClassicF);
    QVERIFY(!s.variancePerGroup());
    QVERIFY(!s.dropoutPercent);
    QVERIFY(!s.lastDocument);
    for (int i = 0; i < StudyPlan::maxGroups; ++i) {
        QCOMPARE(s.relativeSizes[size_t(i)], 1);
        QVERIFY(s.means[size_t(i)].isEmpty());
    }
    for (int i = 0; i < StudyPlan::slotCount; ++i) {
        QVERIFY(!s.targets[size_t(i)]);
        QVERIFY(!s.results[size_t(i)]);
    }
}

// What a reset is for: the design reads as a freshly launched one again, on the overview (in
// either mode) and in the document a calculation would send, while the last calculation's
// document stays for the export.
void StudyPlanTest::resetDesignReadsAsLaunched() {
    AppFixture f;
    SorvexAppDelegate& s = f.state();
    completePowerDesign(s);
    // Sample size entries and the other steps' leftovers on top.
    s.smallestGroupSizes[2] = WrittenNumber::fromText("30");
    s.relativeSizes[2] = 3;
    s.targets[1] = true;
    s.targetsEntered = true;
    s.dropoutPercent = 10;
    ResultRecord record;
    record.slot = 1;
    record.total = WrittenNumber::fromNumber(57);
    record.actualPower = WrittenNumber::fromText("0.9012");
    s.results[1] = record;
    s.resultsSolvedFor = SolvingFor::SampleSize;
    s.lastDocument = QJsonObject{{"solutionTypeEnum", "SAMPLE_SIZE"}};

    s.reset();

    StudyPlan launched;
    for (SolvingFor mode : {SolvingFor::Power, SolvingFor::SampleSize}) {
        s.solvingFor = launched.solvingFor = mode;
        for (const designsteps::StepRow& step : designsteps::table(mode)) {
            QCOMPARE(step.value(s), step.value(launched));
            QCOMPARE(step.done(s), step.done(launched));
        }
        QCOMPARE(*buildStudyDesignDocument(s), *buildStudyDesignDocument(launched));
    }
    s.solvingFor = launched.solvingFor = SolvingFor::None;
    QVERIFY(!s.results[1]);
    // The last calculation's document survives a reset.
    QVERIFY(s.lastDocument);
    QCOMPARE(s.lastDocument->value("solutionTypeEnum").toString(), QStringLiteral("SAMPLE_SIZE"));
    s.lastDocument.reset();
    QVERIFY(static_cast<const StudyPlan&>(s) == launched);
}

void StudyPlanTest::writtenNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<double>("value");
    QTest::newRow("point") << "1.5" << true << 1.5;
    QTest::newRow("comma, kept as typed") << "2,5" << true << 2.5;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("a minus alone") << "-" << false << 0.0;
    QTest::newRow("a separator alone") << "." << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void StudyPlanTest::writtenNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(double, value);
    const WrittenNumber n = WrittenNumber::fromText(text);
    QCOMPARE(n.text, text);
    QCOMPARE(n.value.has_value(), reads);
    if (reads) QCOMPARE(*n.value, value);
    QCOMPARE(WrittenNumber::fromNumber(57).text, QStringLiteral("57"));
    QCOMPARE(WrittenNumber::fromNumber(0.8123456).text, QStringLiteral("0.8123456"));
}

// The shown percentage for each number of steps done: 17 a step of six (as the application always
// showed), 100 once all are done; a seventh step would add 15 a step.
void StudyPlanTest::percentOfStepsDone_data() {
    QTest::addColumn<int>("listed");
    QTest::addColumn<QList<int>>("percents");
    QTest::newRow("six steps") << 6 << QList<int>{0, 17, 34, 51, 68, 85, 100};
    QTest::newRow("seven steps") << 7 << QList<int>{0, 15, 30, 45, 60, 75, 90, 100};
}

void StudyPlanTest::percentOfStepsDone() {
    QFETCH(int, listed);
    QFETCH(QList<int>, percents);
    for (int done = 0; done <= listed; ++done) {
        const designsteps::Progress p{done, listed};
        QCOMPARE(p.percent(), percents[done]);
        QCOMPARE(p.complete(), done == listed);
        QCOMPARE(designsteps::progressText(p), QStringLiteral("%1%  Complete").arg(percents[done]));
    }
}

// Cohen's f of the plan: the means' spread weighted by the relative sizes, over the common standard
// deviation; none while a mean is missing, nor for a test whose groups each have their own variance.
void StudyPlanTest::cohensFOfTheMeans() {
    StudyPlan plan;
    plan.groupCount = 3;
    plan.relativeSizes = {1, 2, 1};
    plan.means[0] = WrittenNumber::fromText(QStringLiteral("0"));
    plan.means[1] = WrittenNumber::fromText(QStringLiteral("1"));
    plan.means[2] = WrittenNumber::fromText(QStringLiteral("3"));
    plan.variance = WrittenNumber::fromText(QStringLiteral("4"));
    // Weights 1/4, 1/2, 1/4 about the mean 1.25: spread 1.1875, over 4.
    QVERIFY(plan.cohensF().has_value());
    QVERIFY(qAbs(*plan.cohensF() - std::sqrt(1.1875 / 4)) < 1e-15);
    StudyPlan welch = plan;
    welch.test = TestKind::Welch;
    QVERIFY(!welch.cohensF());
    plan.means[2] = WrittenNumber::fromText(QStringLiteral("-"));
    QVERIFY(!plan.cohensF());
}

QTEST_MAIN(StudyPlanTest)
#include "tst_study_plan.moc"
