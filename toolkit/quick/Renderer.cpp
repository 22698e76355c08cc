// SPDX-License-Identifier: GPL-3.0-or-later
#include "Renderer.h"

#include "AccessibleExtension.h"

#include "QuickViewImaging.h"

#include "../ActionSheet.h"
#include "../ActivityIndicatorView.h"
#include "../AlertView.h"
#include "../Button.h"
#include "../ImageView.h"
#include "../Label.h"
#include "../NavigationController.h"
#include "../PickerView.h"
#include "../ProgressView.h"
#include "../ScrollView.h"
#include "../SegmentedControl.h"
#include "../Slider.h"
#include "../TabBarController.h"
#include "../TableView.h"
#include "../TextField.h"
#include "../Window.h"

#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <qqml.h>

namespace tk::quick {

Q_LOGGING_CATEGORY(lcRenderer, "sorvex.toolkit.renderer")

void Renderer::prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // The toolkit's classes are the QML types of Sorvex.Toolkit.Types (ToolkitTypes.h), registered
    // when the QML first imports that module.
}

Renderer::Renderer(QObject* parent) : QObject(parent), m_engine(new QQmlApplicationEngine(this)) {
    prepare();
    // Our QML modules live in the resources under their URI path (":/Sorvex/…").
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    connect(m_engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& e : warnings) {
            m_messages.append(e.toString());
            qCWarning(lcRenderer).noquote() << e.toString();
        }
    });
    // Pictures of screens (image contexts) are taken from this window while it lives.
    new QuickViewImaging(this);
}

Renderer::~Renderer() {
    // The QML window goes first, while the toolkit objects it draws still exist.
    delete m_engine;
}

void Renderer::setWindow(Window* window) {
    m_window = window;
    // The QML reaches the toolkit window through the typed property of Main.qml.
    const QVariant value = QVariant::fromValue(static_cast<QObject*>(window));
    m_engine->setInitialProperties({{QStringLiteral("tkWindow"), value}});
    if (QQuickWindow* root = quickWindow()) root->setProperty("tkWindow", value);
}

bool Renderer::load() {
    m_engine->load(QUrl(QStringLiteral("qrc:/Sorvex/Toolkit/Main.qml")));
    QQuickWindow* window = quickWindow();
    if (window) fitToScreen(window);
    return window != nullptr;
}

void Renderer::fitToScreen(QQuickWindow* window) {
    // The phone-sized window is taller than a laptop's screen (1366x768): without this the tab bar
    // would open below the screen's edge. Room is kept for the title bar of the window manager,
    // which the window's own geometry does not include.
    constexpr int titleBarAllowance = 40;
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const int height =
        std::max(window->minimumHeight(), std::min(window->height(), available.height() - titleBarAllowance));
    const int width = std::min(window->width(), available.width());
    if (height != window->height() || width != window->width()) window->resize(width, height);
}

QQuickWindow* Renderer::quickWindow() const {
    const auto roots = m_engine->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

} // namespace tk::quick
