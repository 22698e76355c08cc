// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The results screen of a calculated design in the real window, as the results tests open it.

#include "AppFixture.h"
#include "CalculatedDesigns.h"
#include "TestSettings.h"
#include "UiDriver.h"

#include "app/Settings.h"
#include "results/SorvexPowerResultViewController.h"

#include "toolkit/Storyboard.h"

#include <QTest>

#include <functional>

// Calculate on the overview as a person does it, through to the results screen; whileRunning runs once the
// answer is there, before the results screen opens.
inline bool calculateThroughTheWindow(AppFixture& f, const std::function<void()>& whileRunning = {}) {
    UiDriver& ui = f.ui();
    if (!QTest::qWaitFor([&] { return ui.isShown("calculateButton"); }, 5000) ||
        !ui.click("calculateButton") || !f.waitForAnswer())
        return false;
    if (whileRunning) whileRunning();
    f.clock().advance(4000);
    ui.settle();
    f.clock().advance(1000);
    ui.settle();
    return QTest::qWaitFor([&] { return ui.isShown("sendEmailButton"); }, 5000);
}

// Pushes the results screen of the design, once calculated, and waits until the curve and the further
// answers are in. afterStart runs once the application has started.
inline SorvexPowerResultViewController* openResults(AppFixture& f, const CalculatedDesign& design,
                                                    const std::function<void()>& afterStart = {}) {
    f.start();
    if (afterStart) afterStart();
    calculate(f.state(), design);
    auto* vc = qobject_cast<SorvexPowerResultViewController*>(
        tk::Storyboard::storyboardWithName("MainStoryboard")
            .instantiateViewControllerWithIdentifier("powerResultControllerView"));
    f.designNavigation()->pushViewControllerAnimated(vc, true);
    AppFixture::processEvents();
    if (!QTest::qWaitFor([vc] { return !vc->powerCurve->isWaiting() && !vc->answers->isWaiting(); }, 20000))
        qWarning("the power curve's or the further answers did not arrive");
    f.ui().settle();
    return vc;
}

// The mail program and the documents folder for the running test; the earlier settings come back
// afterwards.
struct Device : TestSettings {
    Device(const QString& sendmail, const QString& documents) {
        Settings::current().sendmail = sendmail;
        Settings::current().documents = documents;
    }
};
