// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

class QQmlApplicationEngine;
class QQuickWindow;

namespace tk {
class Window;
}

namespace tk::quick {

// Shows a toolkit window with Qt Quick: the QML window draws the window's root controller, and
// every screen's QML file draws its controller's controls.
class Renderer : public QObject {
    Q_OBJECT
public:
    // Call once before the first renderer, after the QGuiApplication exists: picks the control
    // style that renders the same offscreen and on a display.
    static void prepare();

    explicit Renderer(QObject* parent = nullptr);
    ~Renderer() override;

    void setWindow(Window* window);
    // A desktop window: it opens at a comfortable size for its screen (the wide layout where the screen
    // has room) instead of the phone's, and where it was when it was last closed, kept in the settings
    // file given (an INI file; empty: nothing is kept). Call before load(). Without it the window opens
    // at the phone's size, as the tests expect.
    void setDesktopWindow(const QString& settingsFile);
    // The desktop window's size on a screen with this available area: 1000 by 760 at least where it fits,
    // up to 60 % of the width and 80 % of the height, room kept for the title bar; never below the
    // window's minimum.
    static QSize desktopSize(const QRect& available, const QSize& minimum);
    // Loads the QML window; false when it could not be loaded.
    bool load();
    QQuickWindow* quickWindow() const;
    QQmlApplicationEngine* engine() const { return m_engine; }
    // QML warnings and errors seen so far.
    const QStringList& messages() const { return m_messages; }

private:
    // Makes the window no larger than the available area of its screen.
    static void fitToScreen(QQuickWindow* window);
    void placeOnDesktop(QQuickWindow* window);
    void keepPlacement();

    QQmlApplicationEngine* m_engine;
    QPointer<Window> m_window;
    QStringList m_messages;
    bool m_desktop = false;
    QString m_settingsFile;
};

} // namespace tk::quick
