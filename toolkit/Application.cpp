// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Storyboard.h"

namespace tk {

namespace {
// Runs the application's life cycle: it creates the window, hands it to the delegate, launches,
// then turns state changes into delegate calls. The most recently constructed Application is the
// shared one.
Application* g_application = nullptr;
}

Application::Application(ApplicationDelegate* delegate, QObject* parent)
    : QObject(parent), m_delegate(delegate) {
    g_application = this;
}

Application::~Application() {
    // The window was created without a parent, so it must be deleted here.
    delete m_window;
    if (g_application == this) g_application = nullptr;
}

Application* Application::sharedApplication() {
    return g_application;
}

bool Application::launch(const QString& storyboard, const QVariantMap& options) {
    createWindow(storyboard);
    return finishLaunching(options);
}

Window* Application::createWindow(const QString& storyboard) {
    // A second call keeps the existing window and ignores the storyboard name, which lets
    // finishLaunching() follow either an explicit createWindow() or none.
    if (m_window) return m_window;
    m_window = new Window;
    m_window->setRootViewController(
        Storyboard::storyboardWithName(storyboard).instantiateInitialViewController());
    m_delegate->setWindow(m_window);
    return m_window;
}

bool Application::finishLaunching(const QVariantMap& options) {
    if (!m_window) createWindow();
    // The delegate already holds the window here, but it is neither key nor made visible until the
    // callback returns. A false answer doesn't stop the launch.
    const bool result = m_delegate->applicationDidFinishLaunchingWithOptions(this, options);
    m_window->makeKeyAndVisible();
    setState(ApplicationState::Active);
    return result;
}

void Application::setState(ApplicationState state) {
    if (state == m_state) return;
    const ApplicationState previous = m_state;
    m_state = state;
    switch (state) {
    case ApplicationState::Active:
        // The first activation comes from Inactive, so it skips the foreground callback; only a
        // return from Background gets both calls.
        if (previous == ApplicationState::Background) m_delegate->applicationWillEnterForeground(this);
        m_delegate->applicationDidBecomeActive(this);
        break;
    case ApplicationState::Inactive:
        m_delegate->applicationWillResignActive(this);
        break;
    case ApplicationState::Background:
        // Going straight from Active to Background still resigns first; coming through Inactive,
        // that call was already made.
        if (previous == ApplicationState::Active) m_delegate->applicationWillResignActive(this);
        m_delegate->applicationDidEnterBackground(this);
        break;
    }
}

void Application::terminate() {
    m_delegate->applicationWillTerminate(this);
}

} // namespace tk
