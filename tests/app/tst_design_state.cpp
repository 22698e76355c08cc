// The design state: launch values, the design reset, and the progress share arithmetic.
#include "AppFixture.h"
#include "DesignFixtures.h"

#include "design/DesignRows.h"
#include "service/StudyDesignDocument.h"

#include "state/Progress.h"

#include <QTest>

// Launches the application, changes its design state and compares what designReset() leaves with a
// second state on which only setLaunchValues() was called. The first three tests each build their
// own AppFixture and work on the live state it hands out. The progress tests need no application:
// they pass plain floats through the progress functions, with Qt Test feeding each one the rows of
// the slot of the same name ending in _data.
class DesignStateTest : public QObject {
    Q_OBJECT
private slots:
    void launchValues();
    void resetDesignReadsAsLaunched();
    void seedPropertiesAreNotTheLists();
    void progressShares_data();
    void progressShares();
    void progressAfterLosingAShare_data();
    void progressAfterLosingAShare();
};

void DesignStateTest::launchValues() {
    AppFixture f;
    SorvexAppDelegate& s = f.state();
    // QString compares null and empty as equal, so a property passes whether it was never set or
    // was set to "".
    for (const QString* text :
         {&s.solvingFor, &s.typeIError, &s.numberOfGroups, &s.smallestGroupSize, &s.smallestGroupSizeStatus,
          &s.relativeGroupSize, &s.meansAndVariance, &s.solvingForPower, &s.solvingForSampleSize,
          &s.sampleSizeResult2, &s.sampleSizeResult3, &s.sampleSizeResult4, &s.jSONFileContents})
        QCOMPARE(*text, QString());
    QCOMPARE(s.mode, 0);
    // QCOMPARE is fuzzy for floats, but the tolerance scales with the values, so against 0.0f just
    // an exact zero passes.
    QCOMPARE(s.progressValue, 0.0f);
    QCOMPARE(s.component0, 0);
    QCOMPARE(s.component1, 0);
    QCOMPARE(s.component2, 0);
    QCOMPARE(s.numberOfGroupsSelected, 0);
    QCOMPARE(s.design, 0);
    // A pointer to the JSON object, a different member from the text jSONFileContents checked
    // above; the names differ in case alone.
    QVERIFY(!s.jsonFileContents);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(s.relSizeSliders[i], QStringLiteral("1"));
        QCOMPARE(s.relSizeLabels[i], QStringLiteral("1"));
        QCOMPARE(s.meanOfGroups[i], QString());
        QCOMPARE(s.varianceOfGroups[i], QString());
    }
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(s.powerButtonsStatus[i], QStringLiteral("NotSelected"));
        QCOMPARE(s.powerResults[i], QString());
        QCOMPARE(s.nominalPowers[i], QString());
        QCOMPARE(s.sampleSizeResults[i].text(), QString());
    }
    // The numbered properties are separate members that count from 1, while the lists count from
    // 0.
    QCOMPARE(s.powerButtonStatus3, QStringLiteral("NotSelected"));
    QCOMPARE(s.relSizeSlider10, QStringLiteral("1"));
}

// What a reset is for: the design reads as a freshly launched one again, on the overview (in
// either mode) and in the document a calculation would send, while the last calculation's
// results and document stay for the results screen.
void DesignStateTest::resetDesignReadsAsLaunched() {
    AppFixture f;
    SorvexAppDelegate& s = f.state();
    completePowerDesign(s);
    // Sample size entries and the other steps' leftovers on top.
    s.component1 = 0;
    s.component2 = 4;
    s.numberOfGroupsSelected = 2;
    s.sampleSizeResult3 = "30";
    s.relativeGroupSize = "Unequal";
    s.solvingForPower = "Complete";
    s.relSizeSliders[2] = "3.400000";
    s.relSizeLabels[2] = "3";
    s.powerButtonsStatus[1] = "Selected";
    s.powerResults[1] = "0.90";
    s.sampleSizeResults[1] = DesignValue::number(57);
    s.nominalPowers[1] = "0.9012";
    s.jsonFileContents = std::make_shared<QJsonObject>(QJsonObject{{"solutionTypeEnum", "SAMPLE_SIZE"}});
    s.jSONFileContents = "{ }";
    s.resultsResponse = "Request succeeded";

    s.designReset();

    // The expected side comes from setLaunchValues(), so a changed launch value is followed here
    // without an edit; the literal values are pinned in launchValues().
    DesignState launched;
    launched.setLaunchValues();
    QCOMPARE(s.mode, launched.mode);
    QCOMPARE(s.progressValue, launched.progressValue);
    for (int mode : {DesignState::modePower, DesignState::modeSampleSize})
        QCOMPARE(designrows::details(mode, s), designrows::details(mode, launched));
    for (const QString& solvingFor :
         {DesignState::solvingForPowerText, DesignState::solvingForSampleSizeText}) {
        // Both sides get the same text because the document depends on what is solved for. The
        // stars below compare the documents' contents, not their addresses.
        s.solvingFor = launched.solvingFor = solvingFor;
        QCOMPARE(*buildStudyDesignDocument(s), *buildStudyDesignDocument(launched));
    }
    // The wheels and the check boxes open as at launch.
    QCOMPARE(s.component0, launched.component0);
    QCOMPARE(s.component2, launched.component2);
    QCOMPARE(s.numberOfGroupsSelected, launched.numberOfGroupsSelected);
    QCOMPARE(s.powerButtonsStatus, launched.powerButtonsStatus);
    QCOMPARE(s.relSizeSliders, launched.relSizeSliders);
    // The last calculation's results and document survive a reset.
    QCOMPARE(s.nominalPowers[1], QStringLiteral("0.9012"));
    // QVERIFY leaves the test on failure, so the next line cannot dereference a null pointer.
    QVERIFY(s.jsonFileContents);
    QCOMPARE(s.jsonFileContents->value("solutionTypeEnum").toString(), QStringLiteral("SAMPLE_SIZE"));
    QCOMPARE(s.jSONFileContents, QStringLiteral("{ }"));
    QCOMPARE(s.resultsResponse, QStringLiteral("Request succeeded"));
}

// Writing a list entry must not show in the numbered property for the same group or button:
// relSizeLabels[3] becomes "4" while relSizeLabel4 stays "1". The reset is run afterwards to show
// that it does not carry the list's value over either.
void DesignStateTest::seedPropertiesAreNotTheLists() {
    AppFixture f;
    SorvexAppDelegate& s = f.state();
    s.meanOfGroups[0] = "7";
    s.relSizeLabels[3] = "4";
    s.powerButtonsStatus[0] = "Selected";
    QCOMPARE(s.meanGroup1, QString());
    QCOMPARE(s.relSizeLabel4, QStringLiteral("1"));
    QCOMPARE(s.powerButtonStatus1, QStringLiteral("NotSelected"));
    s.designReset();
    QCOMPARE(s.relSizeLabel4, QStringLiteral("1"));
    QCOMPARE(s.powerButtonStatus1, QStringLiteral("NotSelected"));
}

void DesignStateTest::progressShares_data() {
    QTest::addColumn<int>("shares");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("complete");
    QTest::newRow("one share") << 1 << 17 << false;
    QTest::newRow("two shares") << 2 << 34 << false;
    // Cutting off the decimals of 50.999999 would give 50, so this row holds percent() to rounding
    // such a value up to 51.
    QTest::newRow("three shares (0.50999999 in single precision)") << 3 << 51 << false;
    QTest::newRow("four shares") << 4 << 68 << false;
    QTest::newRow("five shares") << 5 << 85 << false;
    QTest::newRow("six shares store 1.02 and show exactly 1") << 6 << 100 << true;
}

// The shares are added one at a time, as single precision rounding builds up along the way.
// limited() comes before percent() and isComplete(): six shares of 0.17 make 1.02, which has to
// read as 100 and not 102.
void DesignStateTest::progressShares() {
    QFETCH(int, shares);
    QFETCH(int, percent);
    QFETCH(bool, complete);
    float value = 0.0f;
    for (int i = 0; i < shares; ++i)
        value = progress::addShare(value);
    QCOMPARE(progress::percent(progress::limited(value)), percent);
    QCOMPARE(progress::isComplete(progress::limited(value)), complete);
    if (shares == 6) {
        QCOMPARE(value, 1.02f);
        QVERIFY(value > 1.0f);
    }
}

// What remains depends on whether the full value was capped before it was stored: 1.02 - 0.17 =
// 0.85, but 1.0 - 0.17 = 0.83. The literals need their f suffix to match the float columns.
void DesignStateTest::progressAfterLosingAShare_data() {
    QTest::addColumn<float>("stored");
    QTest::addColumn<float>("after");
    QTest::addColumn<int>("percent");
    // The last share from a step screen leaves 1.02; from the overview (limited) 1.0.
    QTest::newRow("from 1.02") << 1.02f << 0.85f << 85;
    QTest::newRow("from 1.0") << 1.0f << 0.83f << 83;
}

void DesignStateTest::progressAfterLosingAShare() {
    QFETCH(float, stored);
    QFETCH(float, after);
    QFETCH(int, percent);
    float sixth = progress::addShare(
        progress::addShare(progress::addShare(progress::addShare(progress::addShare(0.0f)))));
    // At this point sixth holds five shares. The row's stored value picks the route for the last
    // one, capped or not; the exact comparison works because 1.0f comes unchanged from the table.
    sixth = stored == 1.0f ? progress::limited(progress::addShare(sixth)) : progress::addShare(sixth);
    QCOMPARE(sixth, stored);
    const float lost = progress::removeShare(sixth);
    QCOMPARE(lost, after);
    QCOMPARE(progress::percent(progress::limited(lost)), percent);
}

// Supplies main(). The moc include has to follow because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(DesignStateTest)
#include "tst_design_state.moc"
