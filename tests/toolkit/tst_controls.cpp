// SPDX-License-Identifier: GPL-3.0-or-later
// Controls, modals, the clock and number reading: the behaviours every screen relies on.
#include "toolkit/ActionSheet.h"
#include "toolkit/AlertView.h"
#include "toolkit/Button.h"
#include "toolkit/Clock.h"
#include "toolkit/NumberFormatter.h"
#include "toolkit/PickerView.h"
#include "toolkit/ProgressView.h"
#include "toolkit/Slider.h"
#include "toolkit/TableView.h"
#include "toolkit/TextField.h"
#include "toolkit/Window.h"

#include <QTest>

namespace {

// Both callbacks append to one list that is never cleared, so each check compares every index
// clicked since the recorder was made.
struct AlertRecorder : QObject, tk::AlertViewDelegate, tk::ActionSheetDelegate {
    QList<int> clicked;
    void alertViewClickedButtonAtIndex(tk::AlertView*, int i) override { clicked << i; }
    void actionSheetClickedButtonAtIndex(tk::ActionSheet*, int i) override { clicked << i; }
};

struct MaxLength : tk::TextFieldDelegate {
    bool textFieldShouldChangeCharactersInRangeReplacementString(tk::TextField* f, tk::Range r,
                                                                 const QString& s) override {
        // The length the text would have after the edit must stay below 4, so three characters are
        // the most that fit. Adding "45" to "123" gives 3 - 0 + 2 = 5 and is refused; replacing
        // all of "123" with "9" gives 3 - 3 + 1 = 1 and passes.
        return f->text().size() - r.length + s.size() < 4;
    }
};

} // namespace

class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void alertButtonIndicesAndDismissal();
    void actionSheetIndices();
    void lockedViewsTakeNoTouches();
    void sliderAndProgressClamp();
    void textFieldAsksItsDelegate();
    void pickerSelectionStaysInRange();
    void tableReusesCells();
    void testClockRunsCallsInTimeOrder();
    void numberReadingInTheCurrentLocale_data();
    void numberReadingInTheCurrentLocale();
};

void ControlsTest::alertButtonIndicesAndDismissal() {
    tk::Window window;
    AlertRecorder delegate;
    auto* alert = new tk::AlertView("RESET", "Sure?", &delegate, "Cancel", {"OK"});
    // The cancel title comes first, so "Cancel" is index 0 and the other titles count from 1.
    QCOMPARE(alert->buttonTitles(), QStringList({"Cancel", "OK"}));
    QCOMPARE(alert->cancelButtonIndex(), 0);
    alert->show();
    QCOMPARE(tk::AlertView::visibleAlerts().size(), 1);
    QVERIFY(alert->userTap(1));
    QCOMPARE(delegate.clicked, QList<int>({1}));
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());

    // Dismissed from code: closed, and the delegate hears nothing.
    QPointer<tk::AlertView> progress =
        new tk::AlertView("Please wait,\ncalculating power....", {}, &delegate, QString());
    progress->show();
    // A null cancel title adds no button. The alert can then only be closed from code, and the
    // index passed below names no real button.
    QCOMPARE(progress->numberOfButtons(), 0);
    progress->dismissWithClickedButtonIndexAnimated(0, false);
    // The 1 is left over from the first alert; a call for this dismissal would have added a second
    // entry.
    QCOMPARE(delegate.clicked, QList<int>({1}));
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());

    // Without a delegate an alert only closes.
    auto* error = new tk::AlertView("Error", "Please Select Number of Groups First", nullptr, "OK");
    error->show();
    // The only button is index 0. A tap on a missing index is refused and leaves the alert open
    // for the next tap.
    QVERIFY(!error->userTap(1));
    QVERIFY(error->userTap(0));
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
}

void ControlsTest::actionSheetIndices() {
    tk::Window window;
    AlertRecorder delegate;
    auto* sheet = new tk::ActionSheet("Save Results", &delegate, "Cancel", "Reset Design",
                                      {"Email Results", "Save As Image"});
    // Button order differs from argument order: the destructive title leads, the other titles
    // follow and the cancel title goes last. With two other titles, cancel is therefore index 3.
    QCOMPARE(sheet->buttonTitles(),
             QStringList({"Reset Design", "Email Results", "Save As Image", "Cancel"}));
    QCOMPARE(sheet->destructiveButtonIndex(), 0);
    QCOMPARE(sheet->cancelButtonIndex(), 3);
    sheet->showFromTabBar(nullptr);
    QVERIFY(sheet->userTap(3));
    QCOMPARE(delegate.clicked, QList<int>({3}));
    QVERIFY(tk::ActionSheet::visibleSheets().isEmpty());
}

void ControlsTest::lockedViewsTakeNoTouches() {
    tk::View root;
    auto* button = new tk::Button;
    root.addSubview(button);
    int taps = 0;
    button->addTarget(&root, tk::ControlEvent::TouchUpInside, [&](tk::Control*) { ++taps; });
    QVERIFY(button->tap());
    // Interaction is switched off on the parent, not on the button, so this shows that a tap is
    // checked against the views above it as well.
    root.setUserInteractionEnabled(false);
    QVERIFY(!button->tap());
    root.setUserInteractionEnabled(true);
    button->setHidden(true);
    QVERIFY(!button->tap());
    // Of the three taps so far only the first reached the target; the refused ones must not call
    // it.
    QCOMPARE(taps, 1);
    // Touches never change the highlight: screens set it.
    button->setHidden(false);
    button->setHighlighted(true);
    button->tap();
    QVERIFY(button->isHighlighted());
}

void ControlsTest::sliderAndProgressClamp() {
    tk::Slider slider;
    slider.setRange(1, 10);
    slider.setValue(0);
    QCOMPARE(slider.value(), 1.0f);
    // The target is added after the value set from code, so the count covers the user's move
    // alone. A move that is clamped still reports one change.
    int moves = 0;
    slider.addTarget(&slider, tk::ControlEvent::ValueChanged, [&](tk::Control*) { ++moves; });
    QVERIFY(slider.userMove(12.5f));
    QCOMPARE(slider.value(), 10.0f);
    QCOMPARE(moves, 1);
    // With a step, a move lands on the nearest step counted from the minimum; a value set from code
    // is only clamped.
    slider.setRange(1, 10);
    // The steps lie at 1, 2.5, 4, 5.5 and so on. 3.1 is 2.1 above the minimum, or 1.4 steps, and
    // rounds down to 2.5; 3.3 is 2.3 above, or about 1.53 steps, and rounds up to 4. Counting from
    // zero would give 3 for both.
    slider.setStepSize(1.5f);
    QVERIFY(slider.userMove(3.1f));
    QCOMPARE(slider.value(), 2.5f);
    QVERIFY(slider.userMove(3.3f));
    QCOMPARE(slider.value(), 4.0f);
    QVERIFY(slider.userMove(-7.0f));
    QCOMPARE(slider.value(), 1.0f);
    slider.setValue(3.3f);
    QCOMPARE(slider.value(), 3.3f);

    tk::ProgressView bar;
    bar.setProgress(1.02f);
    QCOMPARE(bar.progress(), 1.0f);
    bar.setProgress(-0.2f);
    QCOMPARE(bar.progress(), 0.0f);
    bar.setProgress(0.17f);
    QCOMPARE(bar.progress(), 0.17f);
}

void ControlsTest::textFieldAsksItsDelegate() {
    tk::TextField field;
    MaxLength rule;
    field.setDelegate(&rule);
    // The delegate is asked once per character. Asked about all five at once it would refuse the
    // lot, and the accepted count would be 0 instead of 3.
    QCOMPARE(field.userType("12345"), 3); // the fourth character is refused
    QCOMPARE(field.text(), QStringLiteral("123"));
    QVERIFY(!field.userReplace(3, 0, "45")); // a paste is refused whole
    QVERIFY(field.userReplace(0, 3, "9"));   // replacing a selection
    QCOMPARE(field.text(), QStringLiteral("9"));
    // The delegate would allow this edit, since 1 - 0 + 1 = 2, so the refusal comes from the
    // field's own check of the position.
    QVERIFY(!field.userReplace(5, 0, "1")); // outside the text
}

namespace {
struct Wheels : tk::PickerViewDataSource, tk::PickerViewDelegate {
    int numberOfComponentsInPickerView(tk::PickerView*) override { return 2; }
    // Any wheel other than 0 gets nine rows here, even one that does not exist. The picker has to
    // check the wheel number against the component count itself.
    int pickerViewNumberOfRowsInComponent(tk::PickerView*, int c) override { return c == 0 ? 1 : 9; }
    QString pickerViewTitleForRowForComponent(tk::PickerView*, int r, int c) override {
        return c == 0 ? QStringLiteral("0.") : QString::number(r + 1);
    }
};
} // namespace

void ControlsTest::pickerSelectionStaysInRange() {
    tk::PickerView picker;
    Wheels wheels;
    picker.setDataSource(&wheels);
    picker.setDelegate(&wheels);
    QCOMPARE(picker.selectedRowInComponent(1), 0);
    // A row chosen from code is clamped: 20 becomes 8, the last of the nine rows. A user's choice
    // of row 9 further down is refused instead.
    picker.selectRowInComponentAnimated(20, 1, false);
    QCOMPARE(picker.selectedRowInComponent(1), 8);
    QVERIFY(picker.userSelect(3, 1));
    QCOMPARE(picker.selectedRowInComponent(1), 3);
    QVERIFY(!picker.userSelect(9, 1));
    // Wheel 5 is beyond the two that exist, and -1 cannot be mistaken for a real row.
    QCOMPARE(picker.selectedRowInComponent(5), -1);
    QCOMPARE(picker.titles().value(1).toStringList().value(8), QStringLiteral("9"));
}

namespace {
struct Rows : tk::TableViewDataSource {
    int created = 0;
    int tableViewNumberOfRowsInSection(tk::TableView*, int) override { return 3; }
    // A waiting cell is asked for first and a new one is made only when there is none, so the
    // counter shows how many cells were really built.
    tk::TableViewCell* tableViewCellForRowAtIndexPath(tk::TableView* t, tk::IndexPath ip) override {
        tk::TableViewCell* cell = t->dequeueReusableCellWithIdentifier("MyCell");
        if (!cell) {
            // This identifier must equal the one asked for above, or the cell would never be found
            // again.
            cell = new tk::TableViewCell(tk::TableViewCellStyle::Value1, "MyCell");
            ++created;
        }
        // The text is set on reused cells too, because they may still carry another row's number.
        cell->textLabel()->setText(QString::number(ip.row));
        return cell;
    }
};
} // namespace

void ControlsTest::tableReusesCells() {
    tk::TableView table;
    Rows rows;
    table.setDataSource(&rows);
    table.reloadData();
    table.reloadData();
    // Two loads of three rows would build six cells without reuse.
    QCOMPARE(rows.created, 3);
    QCOMPARE(table.numberOfRowsInSection(0), 3);
    QCOMPARE(table.cellForRowAtIndexPath({0, 2})->textLabel()->text(), QStringLiteral("2"));
    QCOMPARE(table.rowHeight({0, 1}), tk::TableView::DefaultRowHeight);
}

void ControlsTest::testClockRunsCallsInTimeOrder() {
    auto previous = tk::Clock::install(std::make_unique<tk::TestClock>());
    // The cast holds only because a TestClock was installed on the line before.
    auto& clock = static_cast<tk::TestClock&>(tk::Clock::instance());
    QStringList ran;
    QObject context;
    // Delays are given in seconds while the clock advances in milliseconds, so this call is due at
    // 4000. The timer it starts counts from that moment and is due at 5000.
    tk::performAfterDelay(&context, 4.0, [&] {
        ran << "delayed";
        tk::Timer::scheduledOneShot(1.0, &context, [&] { ran << "timer"; });
    });
    {
        // The context dies before its call is due at 1000, which must drop the call. The advance
        // to 3999 passes that time and would expose it.
        QObject gone;
        tk::performAfterDelay(&gone, 1.0, [&] { ran << "never"; });
    }
    clock.advance(3999);
    QVERIFY(ran.isEmpty());
    clock.advance(1);
    QCOMPARE(ran, QStringList({"delayed"}));
    clock.advance(1000);
    QCOMPARE(ran, QStringList({"delayed", "timer"}));
    // A blocked main thread runs nothing while it sleeps.
    tk::performAfterDelay(&context, 1.0, [&] { ran << "after sleep"; });
    clock.sleepBlocking(2000);
    QCOMPARE(ran.size(), 2);
    // The sleep moved the time past the due call without running it. Advancing by 0 adds no time
    // and only runs what is already due.
    clock.advance(0);
    QCOMPARE(ran.last(), QStringLiteral("after sleep"));
    // The clock is shared, so the earlier one goes back for whatever runs next. The reference to
    // the test clock must not be used after this.
    tk::Clock::install(std::move(previous));
}

// Qt Test pairs this with the test of the same name and runs that once per row. Column names and
// types must match the QFETCH lines there.
void ControlsTest::numberReadingInTheCurrentLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("whole");
    QTest::newRow("whole number") << "en_US"
                                  << "10" << 10.0 << 10;
    QTest::newRow("point decimal") << "en_US"
                                   << "3.400000" << 3.4 << 3;
    QTest::newRow("empty is 0") << "en_US"
                                << "" << 0.0 << 0;
    QTest::newRow("not a number is 0") << "en_US"
                                       << "abc" << 0.0 << 0;
    QTest::newRow("comma decimal in German") << "de_DE"
                                             << "1,5" << 1.5 << 1;
    QTest::newRow("negative truncates toward zero") << "en_US"
                                                    << "-2.9" << -2.9 << -2;
}

void ControlsTest::numberReadingInTheCurrentLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(int, whole);
    // The braces matter: with round brackets this line would declare a function taking a QLocale,
    // not a formatter.
    const tk::NumberFormatter formatter{QLocale(locale)};
    QCOMPARE(formatter.numberFromString(text), value);
    // The whole part is cut off, not rounded down: -2.9 gives -2, where a floor would give -3.
    QCOMPARE(formatter.intValue(text), whole);
}

QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
