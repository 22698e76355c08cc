// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexAppDelegate.h"

#include "toolkit/Clock.h"
#include "toolkit/Storyboard.h"

namespace {
SorvexAppDelegate* g_shared = nullptr;
} // namespace

SorvexAppDelegate::SorvexAppDelegate(QObject* parent) : QObject(parent) {
    g_shared = this;
    StudyPlan::setShared(this);
}

SorvexAppDelegate::~SorvexAppDelegate() {
    if (g_shared == this) {
        g_shared = nullptr;
        StudyPlan::setShared(nullptr);
    }
}

SorvexAppDelegate* SorvexAppDelegate::shared() {
    return g_shared;
}

bool SorvexAppDelegate::applicationDidFinishLaunchingWithOptions(tk::Application*, const QVariantMap&) {
    initAllControllers();
    // The launch picture stays on the display meanwhile.
    tk::Clock::instance().sleepBlocking(launchPauseMs);
    reset();
    return true;
}

void SorvexAppDelegate::initAllControllers() {
    auto* tabs = new tk::TabBarController(this);
    if (tabBarController && tabBarController->parent() == this) tabBarController->deleteLater();
    tabBarController = tabs;
    const tk::Storyboard storyboard = tk::Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"));
    const QString identifiers[3] = {QStringLiteral("NavigationController"),
                                    QStringLiteral("SorvexDesignView"),
                                    QStringLiteral("SorvexAboutUsViewController")};
    const QString images[3] = {QStringLiteral("165-glasses-3.png"), QStringLiteral("20-gear2.png"),
                               QStringLiteral("aboutus.png")};
    QList<tk::ViewController*> controllers;
    for (int i = 0; i < 3; ++i) {
        tk::ViewController* vc = storyboard.instantiateViewControllerWithIdentifier(identifiers[i]);
        if (!vc) vc = new tk::ViewController;
        vc->tabBarItem()->setImage(images[i]);
        controllers.append(vc);
    }
    tabs->setViewControllers(controllers);
    tabs->setSelectedIndex(0);
}
