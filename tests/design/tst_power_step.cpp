// SPDX-License-Identifier: GPL-3.0-or-later
// The nominal power step: the boxes loaded from the stored selection, ticking and unticking, and
// what leaving stores (the ticked boxes, the step's status and progress on the overview).
#include "AppFixture.h"
#include "OverviewSteps.h"

#include "design/SorvexPowerViewController.h"

#include "toolkit/Storyboard.h"

#include <QTest>

using Slots = QList<int>;
Q_DECLARE_METATYPE(Slots)

namespace {

SorvexPowerViewController* open(AppFixture& f) {
    return overviewsteps::push<SorvexPowerViewController>(f, QStringLiteral("powerViewController"));
}

const QStringList powers{"0.80", "0.90", "0.95", "0.975"};

// The nominal power step's row solving for sample size.
constexpr int powerRow = 1;

} // namespace

class PowerStepTest : public QObject {
    Q_OBJECT
private slots:
    void leavingStoresTheSelection_data();
    void leavingStoresTheSelection();
    void revisitsEarnAndReturnTheShareOnce();
};

void PowerStepTest::leavingStoresTheSelection_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<Slots>("stored"); // slots stored as "Selected" when the screen opens
    QTest::addColumn<Slots>("taps");   // boxes tapped, in order
    QTest::addColumn<Slots>("ticked"); // slots ticked on leaving
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("shares");

    QTest::newRow("fresh, left without ticking") << "" << Slots{} << Slots{} << Slots{} << "" << 0;
    QTest::newRow("fresh, 0.90 and 0.975 ticked")
        << "" << Slots{} << Slots{1, 3} << Slots{1, 3} << "Complete" << 1;
    QTest::newRow("fresh, ticked and unticked again") << "" << Slots{} << Slots{2, 2} << Slots{} << "" << 0;
    QTest::newRow("complete, left unchanged")
        << "Complete" << Slots{1, 3} << Slots{} << Slots{1, 3} << "Complete" << 0;
    QTest::newRow("complete, another box added")
        << "Complete" << Slots{1} << Slots{0} << Slots{0, 1} << "Complete" << 0;
    QTest::newRow("complete, every box unticked")
        << "Complete" << Slots{1, 3} << Slots{3, 1} << Slots{} << "Incomplete" << -1;
    QTest::newRow("incomplete, left with none")
        << "Incomplete" << Slots{} << Slots{} << Slots{} << "Incomplete" << 0;
    QTest::newRow("incomplete, one ticked again")
        << "Incomplete" << Slots{} << Slots{0} << Slots{0} << "Complete" << 1;
    QTest::newRow("all four") << "" << Slots{} << Slots{3, 2, 1, 0} << Slots{0, 1, 2, 3} << "Complete" << 1;
}

void PowerStepTest::leavingStoresTheSelection() {
    QFETCH(QString, previous);
    QFETCH(Slots, stored);
    QFETCH(Slots, taps);
    QFETCH(Slots, ticked);
    QFETCH(QString, status);
    QFETCH(int, shares);

    AppFixture f;
    SorvexAppDelegate& s = f.state();
    s.solvingFor = SolvingFor::SampleSize;
    s.targetsEntered = !previous.isEmpty();
    for (int i : stored)
        s.targets[size_t(i)] = true;
    f.start();
    QCOMPARE(overviewsteps::rowDetail(f, powerRow), previous);

    auto* screen = open(f);
    QVERIFY(screen);
    QCOMPARE(screen->navigationItem()->rightItem()->property("imageName").toString(),
             QStringLiteral("SorvexIconNoBG48x48.png"));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(screen->powerButtons[i]->title(), powers[i]);
        QCOMPARE(screen->powerButtons[i]->isSelected(), stored.contains(i));
        if (stored.contains(i))
            QCOMPARE(screen->powerButtons[i]->selectedImage(), QStringLiteral("117-todo.png"));
    }
    for (int i : taps)
        QVERIFY(screen->powerButtons[i]->tap());
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(screen->powerButtons[i]->isSelected(), ticked.contains(i));
        if (ticked.contains(i))
            QCOMPARE(screen->powerButtons[i]->selectedImage(), QStringLiteral("117-todo.png"));
    }
    for (int i = 0; i < 4; ++i) // nothing is stored while the user ticks
        QCOMPARE(s.targets[size_t(i)], stored.contains(i));

    QVERIFY(overviewsteps::back(f));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(s.targets[size_t(i)], ticked.contains(i));
    QCOMPARE(overviewsteps::rowDetail(f, powerRow), status);
    // Solving for is done; the step adds its share while complete.
    const int before = stored.isEmpty() ? 17 : 34;
    QCOMPARE(overviewsteps::overview(f)->progressIndicator->text(),
             QStringLiteral("%1%  Complete").arg(before + 17 * shares));
}

void PowerStepTest::revisitsEarnAndReturnTheShareOnce() {
    AppFixture f;
    f.state().solvingFor = SolvingFor::SampleSize;
    f.start();
    const auto shown = [&f] {
        return overviewsteps::rowDetail(f, powerRow) + " " +
               overviewsteps::overview(f)->progressIndicator->text();
    };
    auto* screen = open(f);
    QVERIFY(screen->powerButtons[1]->tap());
    QVERIFY(screen->powerButtons[3]->tap());
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(shown(), QString("Complete 34%  Complete"));

    screen = open(f);
    QVERIFY(screen->powerButtons[1]->isSelected() && screen->powerButtons[3]->isSelected());
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(shown(), QString("Complete 34%  Complete"));

    screen = open(f);
    QVERIFY(screen->powerButtons[1]->tap());
    QVERIFY(screen->powerButtons[3]->tap());
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(shown(), QString("Incomplete 17%  Complete"));

    open(f);
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(shown(), QString("Incomplete 17%  Complete"));

    screen = open(f);
    QVERIFY(screen->powerButtons[0]->tap());
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(shown(), QString("Complete 34%  Complete"));
}

QTEST_MAIN(PowerStepTest)
#include "tst_power_step.moc"
