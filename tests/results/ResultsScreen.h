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
