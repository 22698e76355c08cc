// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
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
    // Loads the QML window; false when it could not be loaded.
    bool load();
    QQuickWindow* quickWindow() const;
    QQmlApplicationEngine* engine() const { return m_engine; }
    // QML warnings and errors seen so far.
    const QStringList& messages() const { return m_messages; }

private:
    // Makes the window no larger than the available area of its screen.
    static void fitToScreen(QQuickWindow* window);

    QQmlApplicationEngine* m_engine;
    QPointer<Window> m_window;
    QStringList m_messages;
};

} // namespace tk::quick
