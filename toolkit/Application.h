// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Window.h"

#include <QVariantMap>

namespace tk {

class Application;

// The application's delegate: launch and state-change callbacks, and the window it holds.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunchingWithOptions(Application* application,
                                                          const QVariantMap& options) = 0;
    virtual void applicationWillResignActive(Application*) {}
    virtual void applicationDidEnterBackground(Application*) {}
    virtual void applicationWillEnterForeground(Application*) {}
    virtual void applicationDidBecomeActive(Application*) {}
    virtual void applicationWillTerminate(Application*) {}
    virtual Window* window() const = 0;
    virtual void setWindow(Window* window) = 0;
};

enum class ApplicationState { Active, Inactive, Background };

// The running application: its delegate and window. launch() does what the platform does at
// start: a window holding the storyboard's initial screen, the launch callback, then the window
// shown.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(ApplicationDelegate* delegate, QObject* parent = nullptr);
    ~Application() override;
    static Application* sharedApplication();

    ApplicationDelegate* delegate() const { return m_delegate; }
    template <typename T> T* delegateAs() const { return dynamic_cast<T*>(m_delegate); }
    Window* window() const { return m_window; }

    // Creates the window with the initial screen of the storyboard, calls the launch callback and
    // makes the window visible. Returns the callback's answer.
    bool launch(const QString& storyboard = QStringLiteral("MainStoryboard"),
                const QVariantMap& options = {});
    // The two halves of launch(), for a renderer that shows the launch picture in between.
    Window* createWindow(const QString& storyboard = QStringLiteral("MainStoryboard"));
    bool finishLaunching(const QVariantMap& options = {});
    // Moves the application between the foreground and the background, calling the delegate.
    void setState(ApplicationState state);
    ApplicationState state() const { return m_state; }
    void terminate();

private:
    ApplicationDelegate* m_delegate;
    Window* m_window = nullptr;
    ApplicationState m_state = ApplicationState::Inactive;
};

} // namespace tk
