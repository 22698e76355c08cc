// SPDX-License-Identifier: GPL-3.0-or-later
// The type I error step: the three wheels, the text composed from their rows, what leaving
// stores and what the next visit selects, the reset; and the whole way through the real
// window: open the step by its row, turn a wheel, go back, see the value and 17 percent.
#include "AppFixture.h"
#include "OverviewSteps.h"
#include "ScreenLayout.h"
#include "UiDriver.h"

#include "design/SorvexTypeIErrorViewController.h"

#include <QTest>

using namespace overviewsteps;

namespace {

constexpr int row = 1; // the step's row while nothing is chosen

QStringList wheel(tk::PickerView* picker, int component) {
    return picker->titles().value(component).toStringList();
}

QList<int> selectedRows(tk::PickerView* picker) {
    return {picker->selectedRowInComponent(0), picker->selectedRowInComponent(1),
            picker->selectedRowInComponent(2)};
}

} // namespace

class TypeIErrorTest : public QObject {
    Q_OBJECT
private slots:
    void firstVisit();
    void rowsGiveTheText_data();
    void rowsGiveTheText();
    void resetBringsTheFirstRowsBack();
    void realScreen();
};

void TypeIErrorTest::firstVisit() {
    AppFixture f;
    f.start();
    auto* step = open<SorvexTypeIErrorViewController>(f, row);
    QVERIFY(step);
    auto* icon = qobject_cast<tk::ImageView*>(step->navigationItem()->rightItem());
    QVERIFY(icon);
    QCOMPARE(icon->imageName(), QString("SorvexIconNoBG48x48.png"));

    // "0.", a first decimal 0 to 9 and a second decimal 1 to 9: 0.10, 0.20 ... cannot be chosen.
    QCOMPARE(step->typeIErrorPicker->numberOfComponents(), 3);
    QCOMPARE(wheel(step->typeIErrorPicker, 0), QStringList{"0."});
    QCOMPARE(wheel(step->typeIErrorPicker, 1),
             (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    QCOMPARE(wheel(step->typeIErrorPicker, 2), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    QCOMPARE(selectedRows(step->typeIErrorPicker), (QList<int>{0, 0, 0}));

    // Leaving with the wheels untouched stores the smallest rate.
    QVERIFY(back(f));
    QCOMPARE(f.state().alpha.text, QString("0.01"));
    QCOMPARE(f.state().alpha.value, 0.01);
    QCOMPARE(rowDetail(f, row), QString("0.01"));
}

void TypeIErrorTest::rowsGiveTheText_data() {
    QTest::addColumn<int>("first");  // row of the first decimal's wheel
    QTest::addColumn<int>("second"); // row of the second decimal's wheel
    QTest::addColumn<QString>("text");
    QTest::newRow("0.01, the smallest") << 0 << 0 << "0.01";
    QTest::newRow("0.05") << 0 << 4 << "0.05";
    QTest::newRow("0.11: row 0 of the last wheel is 1") << 1 << 0 << "0.11";
    QTest::newRow("0.98") << 9 << 7 << "0.98";
    QTest::newRow("0.99, the largest") << 9 << 8 << "0.99";
}

void TypeIErrorTest::rowsGiveTheText() {
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, text);
    AppFixture f;
    f.start();
    auto* step = open<SorvexTypeIErrorViewController>(f, row);
    // Turn the last wheel first and past the wanted row, as a user might.
    QVERIFY(step->typeIErrorPicker->userSelect(8, 2));
    QVERIFY(step->typeIErrorPicker->userSelect(first, 1));
    QVERIFY(step->typeIErrorPicker->userSelect(second, 2));
    QCOMPARE(f.state().alpha.text, QString()); // nothing is stored while the wheels turn
    QVERIFY(back(f));
    QCOMPARE(f.state().alpha.text, text);
    QCOMPARE(rowDetail(f, row), text);

    // The next visit shows the stored rows, and leaving untouched keeps the text.
    step = open<SorvexTypeIErrorViewController>(f, row);
    QCOMPARE(selectedRows(step->typeIErrorPicker), (QList<int>{0, first, second}));
    QVERIFY(back(f));
    QCOMPARE(f.state().alpha.text, text);

    // Leaving by a switch of tabs stores too.
    step = open<SorvexTypeIErrorViewController>(f, row);
    QVERIFY(step->typeIErrorPicker->userSelect(3, 1));
    f.tabs()->userSelect(2);
    AppFixture::processEvents();
    QCOMPARE(f.state().alpha.text, QString("0.3") + text.right(1));
}

void TypeIErrorTest::resetBringsTheFirstRowsBack() {
    AppFixture f;
    f.start();
    auto* step = open<SorvexTypeIErrorViewController>(f, row);
    QVERIFY(step->typeIErrorPicker->userSelect(9, 1));
    QVERIFY(step->typeIErrorPicker->userSelect(7, 2));
    QVERIFY(back(f));
    QCOMPARE(f.state().alpha.text, QString("0.98"));

    QVERIFY(resetDesign(f));
    QCOMPARE(rowDetail(f, row), QString());
    step = open<SorvexTypeIErrorViewController>(f, row);
    QCOMPARE(selectedRows(step->typeIErrorPicker), (QList<int>{0, 0, 0}));
    QCOMPARE(f.state().alpha.text, QString()); // empty until the step is left
}

void TypeIErrorTest::realScreen() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    QVERIFY(ui.click("designTableCell0_1"));
    QVERIFY(f.designTopAs<SorvexTypeIErrorViewController>());
    QVERIFY(ui.isShown("navigationRightItem"));
    QCOMPARE(screenlayout::problems(ui, {"typeIErrorPickerComponent0", "typeIErrorPickerComponent1",
                                         "typeIErrorPickerComponent2"}),
             QString());
    QCOMPARE(ui.text("typeIErrorPickerComponent0Row0"), QString("0."));
    // The caption says which rates the wheels cannot make.
    QVERIFY(ui.text("typeIErrorCaption").contains("round tenths (0.10, 0.20,"));
    QVERIFY(ui.text("typeIErrorCaption").contains("cannot be chosen"));

    // Tap the third row of the last wheel: the second decimal 3.
    QVERIFY(ui.click("typeIErrorPickerComponent2Row2"));
    QCOMPARE(f.designTopAs<SorvexTypeIErrorViewController>()->typeIErrorPicker->selectedRowInComponent(2), 2);
    ui.screenshot("type-i-error");
    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.designTop(), overview(f));
    QCOMPARE(ui.text("designTableCell0_1Detail"), QString("0.03"));
    QCOMPARE(ui.text("progressIndicator"), QString("17%  Complete"));
    QCOMPARE(ui.find("designTableCell0_1Image")->property("source").toString().section('/', -1),
             QString("complete_icon.png"));
    ui.screenshot("overview-after-type-i-error");
}

QTEST_MAIN(TypeIErrorTest)
#include "tst_type_i_error.moc"
