// SPDX-License-Identifier: GPL-3.0-or-later
// Accessibility of the real QML window, offscreen: every control of every screen carries a name
// for assistive technology and answers its actions, and a whole design can be planned and
// calculated with the keyboard alone.
#include "AppFixture.h"
#include "DesignFixtures.h"
#include "TestSettings.h"
#include "UiDriver.h"

#include "app/Settings.h"
#include "design/SorvexCovariateViewController.h"
#include "state/StudyPlan.h"

#include "toolkit/ActionSheet.h"
#include "toolkit/AlertView.h"

#include <QAccessible>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QTest>

namespace {

// The roles of the things a person operates: what a screen reader announces as a control.
bool isControlRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::Link:
    case QAccessible::ScrollBar:
        return true;
    default:
        return false;
    }
}

bool isPressableRole(QAccessible::Role role) {
    return role == QAccessible::Button || role == QAccessible::CheckBox || role == QAccessible::RadioButton ||
           role == QAccessible::PageTab;
}

QString describe(QQuickItem* item) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
    return QStringLiteral("%1 (%2, role 0x%3%4)")
        .arg(item->objectName(), QString::fromLatin1(item->metaObject()->className()))
        .arg(iface ? int(iface->role()) : 0, 0, 16)
        .arg(item->activeFocusOnTab() ? QStringLiteral(", takes Tab") : QString());
}

QAccessibleInterface* accessible(QQuickItem* item) {
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

QString accessibleName(QQuickItem* item) {
    QAccessibleInterface* iface = accessible(item);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QAccessible::Role roleOf(QQuickItem* item) {
    QAccessibleInterface* iface = accessible(item);
    return iface ? iface->role() : QAccessible::NoRole;
}

QAccessible::State stateOf(QQuickItem* item) {
    QAccessibleInterface* iface = accessible(item);
    return iface ? iface->state() : QAccessible::State();
}

QStringList actionNames(QQuickItem* item) {
    QAccessibleInterface* iface = accessible(item);
    return iface && iface->actionInterface() ? iface->actionInterface()->actionNames() : QStringList();
}

// An item left out for assistive technology (Accessible.ignored): its children stand in its place.
bool ignoredForAccessibility(QQuickItem* item) {
    return QQmlProperty(item, QStringLiteral("Accessible.ignored"), qmlContext(item)).read().toBool();
}

void controlsUnder(QQuickItem* item, QList<QQuickItem*>& out) {
    if (!item || !item->isVisible()) return;
    QAccessibleInterface* iface = accessible(item);
    if (!ignoredForAccessibility(item) &&
        (item->activeFocusOnTab() || (iface && isControlRole(iface->role()))))
        out << item;
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        controlsUnder(child, out);
}

// What is wrong with the controls the window shows, for assistive technology: a control without
// a name, a pressable control without the Press action, a wheel or slider that cannot be turned
// or read. Empty when all is well.
QStringList accessibilityFaults(UiDriver& ui) {
    ui.settle();
    QList<QQuickItem*> controls;
    controlsUnder(ui.window()->contentItem(), controls);
    QStringList faults;
    for (QQuickItem* item : std::as_const(controls)) {
        QAccessibleInterface* iface = accessible(item);
        if (!iface) {
            faults << describe(item) + QStringLiteral(": not exposed");
            continue;
        }
        const QString name = iface->text(QAccessible::Name).trimmed();
        if (name.isEmpty()) faults << describe(item) + QStringLiteral(": no name");
        const QStringList actions = actionNames(item);
        if (isPressableRole(iface->role()) && !actions.contains(QAccessibleActionInterface::pressAction()))
            faults << describe(item) + QStringLiteral(": no press action");
        if (iface->role() == QAccessible::SpinBox || iface->role() == QAccessible::Slider) {
            if (!actions.contains(QAccessibleActionInterface::increaseAction()) ||
                !actions.contains(QAccessibleActionInterface::decreaseAction()))
                faults << describe(item) + QStringLiteral(": cannot be turned");
        }
        if (item->inherits("QQuickTumbler")) {
            // A wheel's name carries the row it shows.
            QQuickItem* current = item->property("currentItem").value<QQuickItem*>();
            const QString shown = current ? current->property("text").toString() : QString();
            if (shown.isEmpty() || !name.endsWith(shown))
                faults << describe(item) +
                              QStringLiteral(": name '%1' does not carry its value '%2'").arg(name, shown);
        }
    }
    if (controls.isEmpty()) faults << QStringLiteral("no controls shown at all");
    return faults;
}

#define VERIFY_ACCESSIBLE(ui, where)                                                                         \
    do {                                                                                                     \
        const QStringList faults = accessibilityFaults(ui);                                                  \
        QVERIFY2(faults.isEmpty(),                                                                           \
                 qPrintable(QStringLiteral(where ": ") + faults.join(QStringLiteral("; "))));                \
    } while (false)

QQuickItem* focused(UiDriver& ui) {
    return ui.window()->activeFocusItem();
}

QString focusedName(UiDriver& ui) {
    QQuickItem* item = focused(ui);
    return item ? item->objectName() : QString();
}

// Presses Tab (or Shift+Tab) until the named control has the keyboard focus, as a person moves
// through the screen until the control they want is highlighted. False when a whole round of the
// screen's controls passed without reaching it.
bool tabTo(UiDriver& ui, const QString& name, bool backwards = false) {
    QStringList passed;
    for (int i = 0; i < 60; ++i) {
        if (focusedName(ui) == name) return true;
        ui.key(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        passed << focusedName(ui);
    }
    qWarning("%s not reached by Tab; passed: %s", qPrintable(name),
             qPrintable(passed.join(QLatin1Char(' '))));
    return false;
}

// Types the text into whatever has the focus, one key at a time.
void typeKeys(UiDriver& ui, const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(ui.window(), c.toLatin1());
    ui.settle();
}

bool waitForScreen(UiDriver& ui, const QString& screen) {
    return QTest::qWaitFor([&] { return ui.isShown(screen); }, 5000);
}

// The names of the controls the keyboard reaches from the focused one, one full round.
QStringList tabRound(UiDriver& ui) {
    QStringList round;
    const QString start = focusedName(ui);
    for (int i = 0; i < 40; ++i) {
        ui.key(Qt::Key_Tab);
        const QString now = focusedName(ui);
        if (now == start) break;
        round << now;
    }
    return round;
}

// The shared complete power design (DesignFixtures.h) set in the state; the overview shows it once
// it is shown again.
void completePowerDesign(AppFixture& f) {
    completePowerDesign(f.state());
}

// The device's mail account for the test: a program that exists (the composer is only opened and
// cancelled here, nothing is sent).
struct MailAccount : TestSettings {
    MailAccount() { Settings::current().sendmail = QStringLiteral("/bin/true"); }
};

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlOfEveryScreenIsNamed();
    void powerDesignWithTheKeyboardAlone();
    void alertsAndSheetsKeepTheKeyboard();
    void checkBoxesAndTabsTakeSpaceAndEnter();
    void sampleSizeDesignThroughAccessibleActions();
    void focusFollowsEveryScreenChange();
};

void AccessibilityTest::everyControlOfEveryScreenIsNamed() {
    MailAccount account;
    AppFixture f(AppFixture::Drawing::Quick);
    UiDriver& ui = f.ui();
    VERIFY_ACCESSIBLE(ui, "welcome");
    QVERIFY(ui.click("startButton"));
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    VERIFY_ACCESSIBLE(ui, "design overview");
    // The tabs are page tabs, the shown one selected.
    QCOMPARE(roleOf(ui.find("tabBarButton1")), QAccessible::PageTab);
    QVERIFY(stateOf(ui.find("tabBarButton1")).selected);
    QVERIFY(!stateOf(ui.find("tabBarButton0")).selected);

    // Each step, with ten groups so that every row of the group screens shows.
    const QStringList steps = {"designSolvingForViewController", "designTypeIErrorRate",
                               "designNumberOfGroups",           "relativeSizeViewController",
                               "designSmallestGroupSize",        "designMeansAndVariance"};
    for (int row = 0; row < steps.size(); ++row) {
        QVERIFY(ui.click(QStringLiteral("designTableCell0_%1").arg(row)));
        QVERIFY2(waitForScreen(ui, steps[row]), qPrintable(steps[row]));
        if (row == 0) {
            // The two choices are radio buttons, the chosen one checked.
            QCOMPARE(roleOf(ui.find("segmentSegment1")), QAccessible::RadioButton);
            QVERIFY(ui.click("segmentSegment0"));
            QVERIFY(stateOf(ui.find("segmentSegment0")).checked);
            QVERIFY(!stateOf(ui.find("segmentSegment1")).checked);
        }
        if (row == 2) {
            QVERIFY(ui.click("numberOfGroupsPickerComponent0"));
            for (int i = 0; i < 8; ++i)
                ui.key(Qt::Key_Down);
        }
        const QStringList faults = accessibilityFaults(ui);
        QVERIFY2(faults.isEmpty(), qPrintable(steps[row] + QStringLiteral(": ") + faults.join("; ")));
        QVERIFY(ui.click("backButton"));
        QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    }
    QCOMPARE(f.state().groupCount, 10);
    // Solving for the sample size shows the nominal powers in place of the smallest group size.
    QVERIFY(ui.click("designTableCell0_0"));
    QVERIFY(waitForScreen(ui, "designSolvingForViewController"));
    QVERIFY(ui.click("segmentSegment1"));
    QVERIFY(ui.click("backButton"));
    QVERIFY(ui.click("designTableCell0_1"));
    QVERIFY(waitForScreen(ui, "powerViewController"));
    VERIFY_ACCESSIBLE(ui, "nominal power");
    // The nominal powers are check boxes that show their tick.
    QCOMPARE(roleOf(ui.find("checkBox2")), QAccessible::CheckBox);
    QVERIFY(stateOf(ui.find("checkBox2")).checkable);
    QVERIFY(!stateOf(ui.find("checkBox2")).checked);
    QVERIFY(ui.click("checkBox2"));
    QVERIFY(stateOf(ui.find("checkBox2")).checked);
    QVERIFY(ui.click("backButton"));

    // The reset confirmation.
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QVERIFY(
        ui.click(ui.isShown("resetBesideCalculateButton") ? "resetBesideCalculateButton" : "resetButton"));
    QVERIFY(ui.isShown("alert"));
    VERIFY_ACCESSIBLE(ui, "reset alert");
    QCOMPARE(accessibleName(ui.find("alert")), QStringLiteral("RESET"));
    QVERIFY(ui.click("alertButton0"));

    // A calculation: its progress alert, the results, the save sheet and the mail composer.
    completePowerDesign(f);
    QVERIFY(ui.click("tabBarButton2"));
    QVERIFY(ui.click("tabBarButton1"));
    QTRY_VERIFY(ui.isShown("calculateButton"));
    VERIFY_ACCESSIBLE(ui, "complete design overview");
    QVERIFY(ui.click("calculateButton"));
    QVERIFY(ui.isShown("alert"));
    QVERIFY(!accessibleName(ui.find("alert")).isEmpty());
    QVERIFY(f.waitForAnswer());
    f.clock().advance(5000);
    QTRY_VERIFY(ui.isShown("powerResultControllerView"));
    QTRY_VERIFY(ui.isShown("sendEmailButton"));
    VERIFY_ACCESSIBLE(ui, "results");
    QVERIFY(ui.click("sendEmailButton"));
    QVERIFY(ui.isShown("actionSheet"));
    VERIFY_ACCESSIBLE(ui, "save sheet");
    QVERIFY(ui.click("actionSheetButton1"));
    QTRY_VERIFY(ui.isShown("MailComposeViewController"));
    VERIFY_ACCESSIBLE(ui, "mail composer");
    QVERIFY(ui.click("cancelButton"));
    QTRY_VERIFY(!ui.isShown("MailComposeViewController"));

    // The other two tabs.
    QVERIFY(ui.click("tabBarButton0"));
    QVERIFY(waitForScreen(ui, "SorvexTutorialViewController"));
    VERIFY_ACCESSIBLE(ui, "tutorial");
    QVERIFY(ui.click("tutorialTableCell0_0"));
    QVERIFY(waitForScreen(ui, "SorvexTutorialPageViewController"));
    VERIFY_ACCESSIBLE(ui, "tutorial page");
    QVERIFY(ui.click("tabBarButton2"));
    QVERIFY(waitForScreen(ui, "SorvexAboutUsViewController"));
    VERIFY_ACCESSIBLE(ui, "about");
}

void AccessibilityTest::powerDesignWithTheKeyboardAlone() {
    AppFixture f(AppFixture::Drawing::Quick);
    UiDriver& ui = f.ui();

    QVERIFY(tabTo(ui, "startButton"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    // The keyboard goes round the overview's steps, its reset and open buttons and the tab bar.
    QVERIFY(tabTo(ui, "designTableCell0_0"));
    QCOMPARE(tabRound(ui),
             (QStringList{"designTableCell0_1", "designTableCell0_2", "designTableCell0_3",
                          "designTableCell0_4", "designTableCell0_5", "designTableCell0_6", "resetButton",
                          "openDesignButton", "tabBarButton0", "tabBarButton1", "tabBarButton2"}));

    // Solving for power.
    QVERIFY(tabTo(ui, "designTableCell0_0"));
    ui.key(Qt::Key_Return);
    QVERIFY(waitForScreen(ui, "designSolvingForViewController"));
    QVERIFY(tabTo(ui, "segmentSegment0"));
    ui.key(Qt::Key_Space);
    QVERIFY(tabTo(ui, "backButton", true));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QCOMPARE(f.state().solvingFor, SolvingFor::Power);

    // Alpha 0.05: the last wheel turned from 1 down to 6 and back up to 5.
    QVERIFY(tabTo(ui, "designTableCell0_1"));
    ui.key(Qt::Key_Enter);
    QVERIFY(waitForScreen(ui, "designTypeIErrorRate"));
    QVERIFY(tabTo(ui, "typeIErrorPickerComponent2"));
    QCOMPARE(accessibleName(focused(ui)), QStringLiteral("Type I error rate, wheel 3 of 3: 1"));
    for (int i = 0; i < 5; ++i)
        ui.key(Qt::Key_Down);
    QVERIFY2(accessibleName(focused(ui)).endsWith(QStringLiteral("6")),
             qPrintable(accessibleName(focused(ui))));
    ui.key(Qt::Key_Up);
    QVERIFY(accessibleName(focused(ui)).endsWith(QStringLiteral("5")));
    QVERIFY(tabTo(ui, "backButton"));
    ui.key(Qt::Key_Return);
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QCOMPARE(f.state().alpha.text, QStringLiteral("0.05"));

    // Three groups: one row down from two.
    QVERIFY(tabTo(ui, "designTableCell0_2"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "designNumberOfGroups"));
    QVERIFY(tabTo(ui, "numberOfGroupsPickerComponent0"));
    ui.key(Qt::Key_Down);
    QVERIFY(accessibleName(focused(ui)).endsWith(QStringLiteral("3")));
    QVERIFY(tabTo(ui, "backButton"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QCOMPARE(f.state().groupCount, 3);

    // Relative sizes 1, 1, 2: the third slider one step right.
    QVERIFY(tabTo(ui, "designTableCell0_3"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "relativeSizeViewController"));
    QVERIFY(tabTo(ui, "slider3"));
    ui.key(Qt::Key_Right);
    ui.screenshot("keyboard-slider");
    QCOMPARE(ui.text("relSizeLabel3"), QStringLiteral("2"));
    QVERIFY(tabTo(ui, "backButton"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QCOMPARE(f.state().relativeSizesSummary(), QStringLiteral("Unequal"));

    // Smallest group sizes 10 and 20, typed into the first two fields; Done puts the keypad away.
    QVERIFY(tabTo(ui, "designTableCell0_4"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "designSmallestGroupSize"));
    QVERIFY(tabTo(ui, "smallestGroupSizeTextField1"));
    typeKeys(ui, "10");
    ui.key(Qt::Key_Tab);
    QCOMPARE(focusedName(ui), QStringLiteral("smallestGroupSizeTextField2"));
    typeKeys(ui, "20");
    QCOMPARE(ui.text("smallestGroupSizeTextField1"), QStringLiteral("10"));
    QCOMPARE(ui.text("smallestGroupSizeTextField2"), QStringLiteral("20"));
    QVERIFY(tabTo(ui, "doneButton", true));
    ui.key(Qt::Key_Return);
    QVERIFY(tabTo(ui, "backButton"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QVERIFY(f.state().anySmallestGroupSize());

    // Means 0, 1.5 and 3, variance 4.
    QVERIFY(tabTo(ui, "designTableCell0_5"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "designMeansAndVariance"));
    QVERIFY(tabTo(ui, "meanGroup1"));
    typeKeys(ui, "0");
    ui.key(Qt::Key_Tab);
    typeKeys(ui, "1.5");
    ui.key(Qt::Key_Tab);
    typeKeys(ui, "3");
    QVERIFY(tabTo(ui, "varianceGroup1"));
    typeKeys(ui, "4");
    QCOMPARE(ui.text("meanGroup2"), QStringLiteral("1.5"));
    QCOMPARE(ui.text("meanGroup3"), QStringLiteral("3"));
    QVERIFY(tabTo(ui, "doneButton", true));
    ui.key(Qt::Key_Space);
    QVERIFY(tabTo(ui, "backButton"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QTRY_COMPARE(ui.text("progressIndicator"), QStringLiteral("100%  Complete"));

    // The optional Covariate step: one covariate explaining half the within-group variance. A sixth
    // covariate and a percent above 95 are refused keystrokes; the progress stays at 100 %.
    QCOMPARE(ui.text("designTableCell0_6Detail"), QStringLiteral("None"));
    QVERIFY(tabTo(ui, "designTableCell0_6"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "designCovariate"));
    QVERIFY(tabTo(ui, "covariateCountTextField"));
    typeKeys(ui, "6");
    QCOMPARE(ui.text("covariateCountTextField"), QString());
    QCOMPARE(ui.text("covariateCountHint"), SorvexCovariateViewController::countRefusal);
    typeKeys(ui, "1");
    ui.key(Qt::Key_Tab);
    typeKeys(ui, "96");
    QCOMPARE(ui.text("covariatePercentTextField"), QStringLiteral("9"));
    ui.key(Qt::Key_Backspace);
    typeKeys(ui, "50");
    ui.screenshot("keyboard-covariate");
    QVERIFY(tabTo(ui, "backButton"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QTRY_COMPARE(ui.text("designTableCell0_6Detail"), QStringLiteral("1, R² = 0.50"));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("100%  Complete"));

    // Complete: calculate, pressed with Enter.
    QVERIFY(tabTo(ui, "calculateButton"));
    ui.key(Qt::Key_Return);
    QVERIFY(ui.isShown("alert"));
    QVERIFY(f.waitForAnswer());
    f.clock().advance(4000);
    ui.settle();
    f.clock().advance(1000);
    QTRY_VERIFY(ui.isShown("powerResultControllerView"));
    QTRY_VERIFY(ui.isShown("sendEmailButton"));
    // Two smallest group sizes give two rows of results; the others show "-".
    QVERIFY(ui.text("powerResultLabel1").startsWith(QStringLiteral("0.")));
    QVERIFY(ui.text("powerResultLabel2").startsWith(QStringLiteral("0.")));
    QCOMPARE(ui.text("powerResultLabel3"), QStringLiteral("-"));
    QCOMPARE(ui.text("sampleSizeResultLabel1"), QStringLiteral("40"));
    QCOMPARE(ui.text("sampleSizeResultLabel2"), QStringLiteral("80"));
    // The analysis adjusted for the covariate, as the document sent it.
    QCOMPARE(ui.text("resultsTableHeader0"), QStringLiteral("ANCOVA with 1 covariate (R² = 0.50)"));
    QCOMPARE(f.state().lastDocument->value("covariate").toObject(),
             (QJsonObject{{"count", "1"}, {"rSquared", "0.50"}}));
    ui.screenshot("keyboard-results");
}

void AccessibilityTest::alertsAndSheetsKeepTheKeyboard() {
    MailAccount account;
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    completePowerDesign(f);
    QVERIFY(ui.click("tabBarButton2"));
    QVERIFY(ui.click("tabBarButton1"));
    QTRY_VERIFY(ui.isShown("resetBesideCalculateButton"));

    // The reset confirmation takes the keyboard: its buttons only, Cancel first; Escape cancels.
    QVERIFY(tabTo(ui, "resetBesideCalculateButton"));
    ui.key(Qt::Key_Space);
    QVERIFY(ui.isShown("alert"));
    QCOMPARE(focusedName(ui), QStringLiteral("alertButton0"));
    ui.screenshot("keyboard-reset-alert");
    QCOMPARE(tabRound(ui), QStringList{"alertButton1"});
    ui.key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focusedName(ui), QStringLiteral("alertButton1"));
    ui.key(Qt::Key_Escape);
    QVERIFY(!ui.isShown("alert"));
    QCOMPARE(f.state().solvingFor, SolvingFor::Power);
    // The keyboard is back where it was.
    QCOMPARE(focusedName(ui), QStringLiteral("resetBesideCalculateButton"));

    // The save sheet on the results screen, then the mail composer over it.
    QVERIFY(tabTo(ui, "calculateButton"));
    ui.key(Qt::Key_Space);
    QVERIFY(ui.isShown("alert"));
    QVERIFY(f.waitForAnswer());
    f.clock().advance(5000);
    QTRY_VERIFY(ui.isShown("sendEmailButton"));
    QVERIFY(tabTo(ui, "sendEmailButton"));
    ui.key(Qt::Key_Return);
    QVERIFY(ui.isShown("actionSheet"));
    QCOMPARE(focusedName(ui), QStringLiteral("actionSheetButton1"));
    ui.screenshot("keyboard-save-sheet");
    QCOMPARE(tabRound(ui), (QStringList{"actionSheetButton2", "actionSheetButton3", "actionSheetButton4",
                                        "actionSheetButton5", "actionSheetButton0"}));
    ui.key(Qt::Key_Space);
    QVERIFY(!ui.isShown("actionSheet"));
    QTRY_VERIFY(ui.isShown("MailComposeViewController"));
    // In the composer, the keyboard goes round its own controls and types into its fields.
    QVERIFY(tabTo(ui, "toField"));
    typeKeys(ui, "me@example.org");
    QCOMPARE(ui.text("toField"), QStringLiteral("me@example.org"));
    // The message area is in the round, and Tab leaves it again rather than typing a tab.
    const QStringList round = tabRound(ui);
    QVERIFY2(round.contains("bodyField") && round.size() < 10, qPrintable(round.join(' ')));
    for (const QString& name : round)
        QVERIFY2(QStringList({"cancelButton", "sendButton", "toField", "subjectField", "bodyField"})
                     .contains(name),
                 qPrintable(name));
    QVERIFY(tabTo(ui, "cancelButton"));
    ui.key(Qt::Key_Space);
    QTRY_VERIFY(!ui.isShown("MailComposeViewController"));
    QVERIFY(tabTo(ui, "sendEmailButton"));
}

void AccessibilityTest::checkBoxesAndTabsTakeSpaceAndEnter() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    QTRY_VERIFY(ui.isShown("SorvexDesignViewController"));
    QVERIFY(tabTo(ui, "designTableCell0_0"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "designSolvingForViewController"));
    QVERIFY(tabTo(ui, "segmentSegment1"));
    ui.key(Qt::Key_Enter);
    QVERIFY(tabTo(ui, "backButton"));
    ui.key(Qt::Key_Enter);
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QCOMPARE(f.state().solvingFor, SolvingFor::SampleSize);

    // Space ticks, Return and Enter tick and untick.
    QVERIFY(tabTo(ui, "designTableCell0_1"));
    ui.key(Qt::Key_Return);
    QVERIFY(waitForScreen(ui, "powerViewController"));
    QVERIFY(tabTo(ui, "checkBox2"));
    ui.key(Qt::Key_Space);
    ui.key(Qt::Key_Tab);
    ui.key(Qt::Key_Return);
    ui.key(Qt::Key_Tab);
    ui.key(Qt::Key_Enter);
    ui.key(Qt::Key_Enter);
    QVERIFY(stateOf(ui.find("checkBox2")).checked);
    QVERIFY(stateOf(ui.find("checkBox3")).checked);
    QVERIFY(!stateOf(ui.find("checkBox4")).checked);
    QVERIFY(tabTo(ui, "backButton"));
    ui.key(Qt::Key_Return);
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QVERIFY(f.state().targets[1]);
    QVERIFY(f.state().targets[2]);
    QVERIFY(!f.state().targets[3]);

    // The tab bar: Space, Return and Enter choose a tab.
    QVERIFY(tabTo(ui, "tabBarButton2"));
    ui.key(Qt::Key_Space);
    QVERIFY(waitForScreen(ui, "SorvexAboutUsViewController"));
    QVERIFY(tabTo(ui, "tabBarButton0", true));
    ui.key(Qt::Key_Return);
    QVERIFY(waitForScreen(ui, "SorvexTutorialViewController"));
    QCOMPARE(f.tabs()->selectedIndex(), 0);
    QVERIFY(tabTo(ui, "tabBarButton1"));
    ui.key(Qt::Key_Enter);
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QCOMPARE(f.tabs()->selectedIndex(), 1);
}

void AccessibilityTest::sampleSizeDesignThroughAccessibleActions() {
    AppFixture f(AppFixture::Drawing::Quick);
    UiDriver& ui = f.ui();
    const auto act = [&](const QString& objectName, const QString& action) {
        QQuickItem* item = ui.find(objectName);
        QAccessibleInterface* iface = accessible(item);
        if (!iface || !iface->actionInterface()) return false;
        iface->actionInterface()->doAction(action);
        ui.settle();
        return true;
    };
    const QString press = QAccessibleActionInterface::pressAction();

    QVERIFY(act("startButton", press));
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QVERIFY(act("designTableCell0_0", press));
    QVERIFY(waitForScreen(ui, "designSolvingForViewController"));
    QVERIFY(act("segmentSegment1", press));
    QVERIFY(act("backButton", press));
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QCOMPARE(f.state().solvingFor, SolvingFor::SampleSize);
    // Solving for the sample size, the nominal powers are the second row.

    QVERIFY(act("designTableCell0_2", press));
    QVERIFY(waitForScreen(ui, "designTypeIErrorRate"));
    QVERIFY(act("typeIErrorPickerComponent1", QAccessibleActionInterface::increaseAction()));
    QVERIFY(accessibleName(ui.find("typeIErrorPickerComponent1")).endsWith(QStringLiteral("1")));
    QVERIFY(act("backButton", press));
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QCOMPARE(f.state().alpha.text, QStringLiteral("0.11"));

    QVERIFY(act("designTableCell0_3", press));
    QVERIFY(waitForScreen(ui, "designNumberOfGroups"));
    QVERIFY(act("numberOfGroupsPickerComponent0", QAccessibleActionInterface::increaseAction()));
    QVERIFY(act("numberOfGroupsPickerComponent0", QAccessibleActionInterface::increaseAction()));
    QVERIFY(act("numberOfGroupsPickerComponent0", QAccessibleActionInterface::decreaseAction()));
    QVERIFY(act("backButton", press));
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QCOMPARE(f.state().groupCount, 3);

    QVERIFY(act("designTableCell0_4", press));
    QVERIFY(waitForScreen(ui, "relativeSizeViewController"));
    QVERIFY(act("slider2", QAccessibleActionInterface::increaseAction()));
    QVERIFY(act("slider2", QAccessibleActionInterface::increaseAction()));
    QCOMPARE(ui.text("relSizeLabel2"), QStringLiteral("3"));
    QVERIFY(act("slider2", QAccessibleActionInterface::decreaseAction()));
    QCOMPARE(ui.text("relSizeLabel2"), QStringLiteral("2"));
    QVERIFY(act("backButton", press));
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));

    // Nominal powers 0.80 and 0.95, ticked by Press and by Toggle; 0.80 ticked twice is unticked.
    QVERIFY(act("designTableCell0_1", press));
    QVERIFY(waitForScreen(ui, "powerViewController"));
    QVERIFY(act("checkBox1", press));
    QVERIFY(act("checkBox3", QAccessibleActionInterface::toggleAction()));
    QVERIFY(act("checkBox2", press));
    QVERIFY(act("checkBox2", press));
    QVERIFY(stateOf(ui.find("checkBox1")).checked);
    QVERIFY(!stateOf(ui.find("checkBox2")).checked);
    QVERIFY(stateOf(ui.find("checkBox3")).checked);
    QVERIFY(act("backButton", press));
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QVERIFY(f.state().targets[0]);
    QVERIFY(!f.state().targets[1]);
    QVERIFY(f.state().targets[2]);

    // Fields take the focus from assistive technology and then key strokes.
    QVERIFY(act("designTableCell0_5", press));
    QVERIFY(waitForScreen(ui, "designMeansAndVariance"));
    const QStringList fields = {"meanGroup1", "meanGroup2", "meanGroup3", "varianceGroup1"};
    const QStringList values = {"1", "2", "4", "9"};
    for (int i = 0; i < fields.size(); ++i) {
        QVERIFY(act(fields[i], QAccessibleActionInterface::setFocusAction()));
        QCOMPARE(focusedName(ui), fields[i]);
        typeKeys(ui, values[i]);
    }
    QVERIFY(act("doneButton", press));
    QVERIFY(act("backButton", press));
    QVERIFY(waitForScreen(ui, "SorvexDesignViewController"));
    QTRY_COMPARE(ui.text("progressIndicator"), QStringLiteral("100%  Complete"));

    // The reset confirmation, answered "OK" by its press action: the design starts again.
    QVERIFY(act("resetBesideCalculateButton", press));
    QVERIFY(ui.isShown("alert"));
    QVERIFY(act("alertButton1", press));
    QVERIFY(!ui.isShown("alert"));
    QTRY_COMPARE(ui.text("progressIndicator"), QStringLiteral("0%  Complete"));

    // The tab buttons.
    QVERIFY(act("tabBarButton2", press));
    QVERIFY(waitForScreen(ui, "SorvexAboutUsViewController"));
    QVERIFY(act("tabBarButton0", press));
    QVERIFY(waitForScreen(ui, "SorvexTutorialViewController"));
}

// Where the keyboard focus goes without a single Tab: the welcome screen's first button, a pushed
// step's first control, back (Escape or Alt+Left) to the row that opened it; Return from field to
// field; Escape in the e-mail is Cancel; never a hidden control.
void AccessibilityTest::focusFollowsEveryScreenChange() {
    MailAccount account;
    AppFixture f(AppFixture::Drawing::Quick);
    UiDriver& ui = f.ui();
    const auto focusIs = [&](const QString& name) {
        return QTest::qWaitFor([&] { return focusedName(ui) == name && focused(ui)->isVisible(); }, 3000);
    };
    QVERIFY(focusIs("startButton"));
    ui.key(Qt::Key_Return);
    QVERIFY(focusIs("designTableCell0_0"));
    ui.key(Qt::Key_Return);
    QVERIFY(focusIs("segmentSegment0"));
    ui.key(Qt::Key_Escape);
    QVERIFY(focusIs("designTableCell0_0"));

    // The "0." wheel is no tab stop: the step opens on the first decimal's wheel, and Shift+Tab
    // goes from there to the back button.
    ui.key(Qt::Key_Tab);
    ui.key(Qt::Key_Return);
    QVERIFY(focusIs("typeIErrorPickerComponent1"));
    ui.key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focusedName(ui), QStringLiteral("backButton"));
    ui.key(Qt::Key_Tab);
    ui.key(Qt::Key_Left, Qt::AltModifier);
    QVERIFY(focusIs("designTableCell0_1"));

    // Sizes: Return moves on; in the last field it puts the keypad away, the focus on Done.
    ui.key(Qt::Key_Tab);
    ui.key(Qt::Key_Tab);
    ui.key(Qt::Key_Tab);
    ui.key(Qt::Key_Return);
    QVERIFY(focusIs("smallestGroupSizeTextField1"));
    for (const QString& size :
         {QStringLiteral("5"), QStringLiteral("50"), QStringLiteral("500"), QStringLiteral("5000")}) {
        const QString field = focusedName(ui);
        typeKeys(ui, size);
        QCOMPARE(ui.text(field), size);
        ui.key(Qt::Key_Return);
    }
    QVERIFY(focusIs("doneButton"));
    auto* field4 = ui.find("smallestGroupSizeTextField4");
    QVERIFY(field4 && !field4->hasActiveFocus());
    ui.key(Qt::Key_Escape);
    QVERIFY(focusIs("designTableCell0_4"));
    QCOMPARE(f.state().smallestGroupSizes[0].text, QStringLiteral("5"));
    // Alt+Left goes back from a text field too (and types nothing).
    ui.key(Qt::Key_Return);
    QVERIFY(focusIs("smallestGroupSizeTextField1"));
    ui.key(Qt::Key_Left, Qt::AltModifier);
    QVERIFY(focusIs("designTableCell0_4"));
    QCOMPARE(f.state().smallestGroupSizes[0].text, QStringLiteral("5"));

    // At the root the back button is hidden: Escape does nothing and nothing hidden has the focus.
    ui.key(Qt::Key_Escape);
    QCOMPARE(focusedName(ui), QStringLiteral("designTableCell0_4"));

    // The e-mail of the About tab: it opens in the To field; Escape cancels it.
    QVERIFY(ui.click("tabBarButton2"));
    QVERIFY(waitForScreen(ui, "SorvexAboutUsViewController"));
    QVERIFY(ui.click("contactButton"));
    QTRY_VERIFY(ui.isShown("MailComposeViewController"));
    QVERIFY(focusIs("toField"));
    ui.key(Qt::Key_Escape);
    QTRY_VERIFY(!ui.isShown("MailComposeViewController"));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
