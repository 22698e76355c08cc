// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The design tab as a person goes through it in the real window: a row of the overview tapped and its
// step's screen waited for, the back button and the overview waited for, the alert read.

#include "UiDriver.h"

#include <QString>
#include <QTest>

// Waits (on the event loop, not the test clock) until the item is shown.
inline bool waitShown(UiDriver& ui, const QString& objectName, int ms = 5000) {
    ui.settle();
    return QTest::qWaitFor([&] { return ui.isShown(objectName); }, ms);
}

// Taps a row of the design overview and waits for the step's screen.
inline bool openRow(UiDriver& ui, int row, const QString& screen) {
    return ui.click(QStringLiteral("designTableCell0_%1").arg(row)) && waitShown(ui, screen);
}

// To the About tab and back to the design tab, as a person does to see the overview read a plan that the
// test has just set; then waits until `shown` (the overview, or its Calculate button) is there.
inline bool showOverviewAgain(UiDriver& ui,
                              const QString& shown = QStringLiteral("SorvexDesignViewController")) {
    return ui.click(QStringLiteral("tabBarButton2")) && ui.click(QStringLiteral("tabBarButton1")) &&
           waitShown(ui, shown);
}

// The title and the message of the alert shown, or empty.
inline QString alertTitle(UiDriver& ui) {
    const QQuickItem* title = ui.find(QStringLiteral("alertTitle"));
    return title ? title->property("text").toString() : QString();
}
inline QString alertMessage(UiDriver& ui) {
    const QQuickItem* message = ui.find(QStringLiteral("alertMessage"));
    return message ? message->property("text").toString() : QString();
}

// The back button, then the overview again.
inline bool back(UiDriver& ui) {
    return ui.click(QStringLiteral("backButton")) &&
           waitShown(ui, QStringLiteral("SorvexDesignViewController"));
}
