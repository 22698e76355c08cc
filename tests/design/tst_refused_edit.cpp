// SPDX-License-Identifier: GPL-3.0-or-later
// The reason given for a refused edit of a size, mean or variance field, which is empty exactly when the
// edit is taken; the hint's time on the clock; and the line that says what a smallest group size gives.
#include "design/RefusedEdit.h"

#include <QSignalSpy>
#include <QTest>

using namespace entrysteps;

// The edit rules and the sizes line are called directly, without any screen; only the hint needs a
// clock, which its test replaces.
class RefusedEditTest : public QObject {
    Q_OBJECT
private slots:
    void reasonOfEachRefusal_data();
    void reasonOfEachRefusal();
    void hintLastsItsTimeOnTheClock();
    void groupSizesLine_data();
    void groupSizesLine();
};

// The at column is the insertion point in current, and an empty reason means the edit is taken.
// Expected reasons are the named constants, so rewording one does not touch the rows.
void RefusedEditTest::reasonOfEachRefusal_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    // The kind travels through the table as an int and is cast back to FieldKind in the test.
    const int size = int(FieldKind::GroupSize), mean = int(FieldKind::Mean),
              variance = int(FieldKind::Variance);
    QTest::newRow("a digit in a size") << "12" << 2 << "5" << size << "";
    QTest::newRow("a point in a size") << "12" << 2 << "." << size << wholeNumbersText;
    QTest::newRow("a comma in a size") << "1" << 1 << "," << size << wholeNumbersText;
    QTest::newRow("a minus in a size") << "" << 0 << "-" << size << wholeNumbersText;
    // Nine characters are the limit: 9 + 1 = 10 is refused, and so is a paste of ten into an empty
    // field.
    QTest::newRow("a tenth digit") << "123456789" << 9 << "0" << size << tooLongText;
    QTest::newRow("a paste too long") << "" << 0 << "1234567890" << size << tooLongText;
    QTest::newRow("a minus in front of a mean") << "" << 0 << "-" << mean << "";
    QTest::newRow("a second minus") << "-" << 1 << "-" << mean << meanMinusText;
    QTest::newRow("a minus after a digit") << "4" << 1 << "-" << mean << meanMinusText;
    QTest::newRow("a second point") << "-1.2" << 4 << "." << mean << meanSeparatorText;
    // Point and comma count as the same separator, so one after the other is refused like a
    // repeated one.
    QTest::newRow("a comma after a point") << "1.2" << 3 << "," << mean << meanSeparatorText;
    QTest::newRow("a letter in a mean") << "1" << 1 << "e" << mean << meanCharacterText;
    // Unlike a mean, a variance takes no minus even at the very front.
    QTest::newRow("a minus in a variance") << "" << 0 << "-" << variance << varianceMinusText;
    QTest::newRow("a second point in a variance") << "2.5" << 3 << "." << variance << varianceSeparatorText;
    QTest::newRow("a letter in a variance") << "" << 0 << "x" << variance << varianceCharacterText;
    QTest::newRow("a pasted text with a letter") << "" << 0 << "2,5x" << variance << varianceCharacterText;
}

void RefusedEditTest::reasonOfEachRefusal() {
    QFETCH(QString, current);
    QFETCH(int, at);
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    // Length 0 means nothing is selected: each row is a pure insertion.
    const tk::Range range{at, 0};
    QCOMPARE(refusalReason(current, range, typed, FieldKind(kind)), reason);
    QCOMPARE(acceptsEdit(current, range, typed, FieldKind(kind)), reason.isEmpty());
}

void RefusedEditTest::hintLastsItsTimeOnTheClock() {
    // Time moves only through advance(), so no real waiting is needed. The clock replaced here is
    // kept and put back at the end.
    auto previous = tk::Clock::install(std::make_unique<tk::TestClock>());
    auto& clock = static_cast<tk::TestClock&>(tk::Clock::instance());
    {
        // Declared before the hint, so the fields outlive it when the block ends.
        QObject field1, field2;
        EditHint hint;
        QSignalSpy changed(&hint, &EditHint::changed);
        hint.show(&field1, QString()); // an accepted edit says nothing
        QCOMPARE(changed.count(), 0);
        hint.show(&field1, wholeNumbersText);
        QCOMPARE(hint.text(), wholeNumbersText);
        QCOMPARE(hint.field(), &field1);
        clock.advance(4000);
        hint.show(&field1, wholeNumbersText); // refused again: the time starts again
        // Now 9000 ms after the first show but 5000 ms after the second. This tells a restarted
        // timer from an old one only while hintSeconds is above 5 and at most 9.
        clock.advance(5000);
        QCOMPARE(hint.text(), wholeNumbersText);
        // A new reason is shown afresh: the old one goes first, so that it is announced again.
        changed.clear();
        hint.show(&field2, tooLongText);
        // One signal for the old hint going and one for the new one appearing.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(hint.field(), &field2);
        // Stops one millisecond short of the end, so the next advance(1) pins the exact moment the
        // text and field are cleared.
        clock.advance(qint64(EditHint::hintSeconds * 1000) - 1);
        QCOMPARE(hint.text(), tooLongText);
        clock.advance(1);
        QVERIFY(hint.text().isEmpty());
        QVERIFY(!hint.field());
        // Leaves a hint running on purpose, so that the block ends with a timer still pending.
        hint.show(&field1, tooLongText);
    }
    QCOMPARE(clock.pendingCount(), 0); // a hint that goes takes its timer along
    tk::Clock::install(std::move(previous));
}

// Each group is the typed size times its relative size: 10 with 2 and 3 gives 20 and 30, N = 50.
// An empty or zero size, or no groups, gives an empty line.
void RefusedEditTest::groupSizesLine_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("line");
    QTest::newRow("two groups of relative sizes 2 and 3") << "10" << 2 << "groups of 20 and 30, N = 50";
    QTest::newRow("three groups") << "5" << 3 << "groups of 10, 15 and 5, N = 30";
    QTest::newRow("an empty field") << "" << 2 << "";
    QTest::newRow("a size of 0") << "0" << 2 << "";
    QTest::newRow("groups not chosen") << "10" << 0 << "";
    // 999999999 * 3 is already beyond a signed 32-bit integer, and the total beyond an unsigned
    // one, so the sums need a wider type.
    QTest::newRow("the largest size")
        << "999999999" << 2 << "groups of 1999999998 and 2999999997, N = 4999999995";
}

void RefusedEditTest::groupSizesLine() {
    QFETCH(QString, size);
    QFETCH(int, groups);
    QFETCH(QString, line);
    // The qualification is needed because the test method of the same name hides the function. Ten
    // relative sizes are passed, but only the first groups entries count.
    QCOMPARE(entrysteps::groupSizesLine(size, groups, {2, 3, 1, 1, 1, 1, 1, 1, 1, 1}), line);
}

// No window is opened here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(RefusedEditTest)
#include "tst_refused_edit.moc"
