// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/SorvexAppDelegate.h"
#include "app/SorvexSession.h"

#include "toolkit/Clock.h"
#include "toolkit/NavigationController.h"
#include "toolkit/TabBarController.h"

#include <memory>

class UiDriver;

// A launched application on a test clock. Drawn offscreen in the
// real QML window when asked.
class AppFixture {
public:
    enum class Drawing { None, Quick };
    explicit AppFixture(Drawing drawing = Drawing::None);
    // Drawn as a desktop window (the application's own size and placement), kept in the settings file
    // given: a test's temporary file, never the user's.
    struct DesktopWindow {
        QString settingsFile;
    };
    explicit AppFixture(const DesktopWindow& desktop);
    ~AppFixture();

    tk::TestClock& clock() { return *m_clock; }
    SorvexAppDelegate& state() { return *m_session->delegate(); }
    SorvexSession& session() { return *m_session; }
    tk::Window* window() { return m_session->window(); }
    UiDriver& ui();

    // Presses "Start" on the welcome screen (through the toolkit's entry point).
    void start();
    tk::TabBarController* tabs() { return state().tabBarController; }
    tk::NavigationController* designNavigation();
    // The screen on top of the design tab's navigation stack.
    tk::ViewController* designTop();
    template <typename T> T* designTopAs() { return qobject_cast<T*>(designTop()); }

    // Runs what the event loop has queued (deferred deletes included), without real waiting.
    static void processEvents();
    // Waits (in real time, at most timeoutMs) until the power service's answer to the calculation
    // last started has been handled: the progress alert shows from the tap, so it says nothing of
    // the answer. True when it has.
    bool waitForAnswer(int timeoutMs = 60000);

private:
    AppFixture(Drawing drawing, const DesktopWindow* desktop);
    tk::TestClock* m_clock;
    std::unique_ptr<tk::Clock> m_previousClock;
    std::unique_ptr<SorvexSession> m_session;
    std::unique_ptr<UiDriver> m_ui;
};
