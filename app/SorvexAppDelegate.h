// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StudyPlan.h"

#include "toolkit/Application.h"
#include "toolkit/TabBarController.h"

#include <QPointer>
#include <QString>

// The application delegate. It is the one study plan for the life of the process (it inherits
// StudyPlan: what the user has entered and the results of the last calculation); the screens reach it
// through StudyPlan::shared().
class SorvexAppDelegate : public QObject, public tk::ApplicationDelegate, public StudyPlan {
    Q_OBJECT
public:
    explicit SorvexAppDelegate(QObject* parent = nullptr);
    ~SorvexAppDelegate() override;

    // The application's delegate (the one shared instance), or null before launch.
    static SorvexAppDelegate* shared();

    // The tab bar of the running window.
    QPointer<tk::TabBarController> tabBarController;
    tk::Window* window() const override { return m_window; }
    void setWindow(tk::Window* window) override { m_window = window; }

    // --- Start-up ---
    bool applicationDidFinishLaunchingWithOptions(tk::Application* application,
                                                  const QVariantMap& options) override;
    // Builds a fresh tab bar controller with fresh tab controllers, tab 0 selected.
    void initAllControllers();
    // Nothing is saved or restored when the application changes state.
    void applicationWillResignActive(tk::Application*) override {}
    void applicationDidEnterBackground(tk::Application*) override {}
    void applicationWillEnterForeground(tk::Application*) override {}
    void applicationDidBecomeActive(tk::Application*) override {}
    void applicationWillTerminate(tk::Application*) override {}

    static constexpr qint64 launchPauseMs = 2000;

private:
    tk::Window* m_window = nullptr;
};
