// SPDX-License-Identifier: GPL-3.0-or-later
// The number of groups step: the wheel of 2 to 10, what leaving stores and what the next visit
// selects, that the number changes nothing else of the design, the reset, portrait only; and
// once through the real window.
#include "AppFixture.h"
#include "OverviewSteps.h"
#include "ScreenLayout.h"
#include "UiDriver.h"

#include "design/SorvexNumberOfGroupsViewController.h"

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>

using namespace overviewsteps;

namespace {
constexpr int row = 2; // the step's row while nothing is chosen
}

class NumberOfGroupsTest : public QObject {
    Q_OBJECT
private slots:
    void rowGivesTheNumber_data();
    void rowGivesTheNumber();
    void otherStepsKeepTheirValues();
    void resetPutsTheWheelBack();
    void realScreen();
};

void NumberOfGroupsTest::rowGivesTheNumber_data() {
    QTest::addColumn<int>("wheelRow"); // -1: the wheel is not touched
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("storedRow");
    QTest::newRow("untouched: 2 groups") << -1 << "2" << 0;
    QTest::newRow("row 3: 5 groups") << 3 << "5" << 3;
    QTest::newRow("row 8: 10 groups") << 8 << "10" << 8;
}

void NumberOfGroupsTest::rowGivesTheNumber() {
    QFETCH(int, wheelRow);
    QFETCH(QString, number);
    QFETCH(int, storedRow);
    AppFixture f;
    f.start();
    auto* step = open<SorvexNumberOfGroupsViewController>(f, row);
    QVERIFY(step);
    auto* icon = qobject_cast<tk::ImageView*>(step->navigationItem()->rightItem());
    QVERIFY(icon);
    QCOMPARE(icon->imageName(), QString("SorvexIconNoBG48x48.png"));
    tk::PickerView* picker = step->numberOfGroupsPicker;
    QCOMPARE(picker->numberOfComponents(), 1);
    QCOMPARE(picker->titles().value(0).toStringList(),
             (QStringList{"2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    QCOMPARE(picker->selectedRowInComponent(0), 0);
    if (wheelRow >= 0) QVERIFY(picker->userSelect(wheelRow, 0));
    QCOMPARE(f.state().groupCount, 0); // nothing is stored while the wheel turns
    QVERIFY(back(f));
    QCOMPARE(f.state().groupCount, number.toInt());
    QCOMPARE(rowDetail(f, row), number);

    // The next visit selects the stored row; leaving untouched keeps the number.
    step = open<SorvexNumberOfGroupsViewController>(f, row);
    QCOMPARE(step->numberOfGroupsPicker->selectedRowInComponent(0), storedRow);
    QVERIFY(back(f));
    QCOMPARE(f.state().groupCount, number.toInt());
}

void NumberOfGroupsTest::otherStepsKeepTheirValues() {
    // Means entered for five groups; the number then falls to three.
    AppFixture f;
    SorvexAppDelegate& s = f.state();
    s.solvingFor = SolvingFor::Power;
    s.groupCount = 5;
    s.relativeSizesEntered = true;
    s.relativeSizes[1] = 2;
    s.relativeSizes[4] = 3;
    s.smallestGroupSizesEntered = true;
    for (int i = 0; i < 5; ++i)
        s.means[size_t(i)] = WrittenNumber::fromText(QString::number(i + 1));
    s.variance = WrittenNumber::fromText("2.5");
    s.meansEntered = true;
    f.start();
    StudyPlan expected = s;
    expected.groupCount = 3;

    QVERIFY(open<SorvexNumberOfGroupsViewController>(f, row)->numberOfGroupsPicker->userSelect(1, 0));
    QVERIFY(back(f));
    QVERIFY(static_cast<const StudyPlan&>(s) == expected);
    QCOMPARE(rowDetail(f, 3), QString("Unequal"));
    QCOMPARE(rowDetail(f, 5), QString("Complete"));
}

void NumberOfGroupsTest::resetPutsTheWheelBack() {
    AppFixture f;
    f.start();
    QVERIFY(open<SorvexNumberOfGroupsViewController>(f, row)->numberOfGroupsPicker->userSelect(6, 0));
    QVERIFY(back(f));
    QCOMPARE(f.state().groupCount, 8);
    QVERIFY(resetDesign(f));
    QCOMPARE(rowDetail(f, row), QString());
    // Without a number of groups the relative group size step is refused again.
    QVERIFY(tapRow(f, 3));
    QCOMPARE(tk::AlertView::visibleAlerts().size(), 1);
    QVERIFY(tk::AlertView::visibleAlerts()[0]->userTap(0));
    auto* step = open<SorvexNumberOfGroupsViewController>(f, row);
    QCOMPARE(step->numberOfGroupsPicker->selectedRowInComponent(0), 0);
    QCOMPARE(f.state().groupCount, 0);
}

void NumberOfGroupsTest::realScreen() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    QVERIFY(ui.click("designTableCell0_2"));
    QVERIFY(f.designTopAs<SorvexNumberOfGroupsViewController>());
    QVERIFY(ui.isShown("navigationRightItem"));
    QCOMPARE(screenlayout::problems(ui, {"numberOfGroupsPickerComponent0"}), QString());
    QVERIFY(ui.click("numberOfGroupsPickerComponent0Row2"));
    ui.screenshot("number-of-groups");

    // The mouse wheel: one notch turns the wheel by one row (down for the next), so every number
    // can be reached; a touchpad's half notches add up to one.
    auto* step = f.designTopAs<SorvexNumberOfGroupsViewController>();
    QQuickItem* wheel = ui.find("numberOfGroupsPickerComponent0");
    QVERIFY(wheel);
    const auto turn = [&](int angle) {
        const QPointF at = wheel->mapToScene(QPointF(wheel->width() / 2, wheel->height() / 2));
        QWheelEvent event(at, ui.window()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(ui.window(), &event);
        ui.settle();
        return step->numberOfGroupsPicker->selectedRowInComponent(0);
    };
    QCOMPARE(turn(-120), 3);
    QCOMPARE(ui.text("numberOfGroupsPickerComponent0Row3"), QString("5"));
    QCOMPARE(turn(-120), 4);
    QCOMPARE(turn(120), 3);
    QCOMPARE(turn(-60), 3);
    QCOMPARE(turn(-60), 4);
    QCOMPARE(turn(120), 3);
    QCOMPARE(turn(120), 2);
    QVERIFY(ui.click("backButton"));
    QCOMPARE(ui.text("designTableCell0_2Detail"), QString("4"));
    QCOMPARE(ui.text("progressIndicator"), QString("17%  Complete"));

    // With a number of groups the relative group size step opens.
    QVERIFY(ui.click("designTableCell0_3"));
    QVERIFY(!ui.isShown("alert"));
    QCOMPARE(f.designTop()->storyboardIdentifier(), QString("relativeSizeViewController"));
}

QTEST_MAIN(NumberOfGroupsTest)
#include "tst_number_of_groups.moc"
