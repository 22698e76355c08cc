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

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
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
    keepPlacement();
    // The QML window goes first, while the toolkit objects it draws still exist.
    delete m_engine;
}

namespace {

// Room for the window manager's title bar, which the window's own geometry does not include.
constexpr int titleBarAllowance = 40;
const QString geometryKey = QStringLiteral("window/geometry");

} // namespace

void Renderer::setDesktopWindow(const QString& settingsFile) {
    m_desktop = true;
    m_settingsFile = settingsFile;
}

QSize Renderer::desktopSize(const QRect& available, const QSize& minimum) {
    const int roomWidth = available.width();
    const int roomHeight = available.height() - titleBarAllowance;
    const int width = std::min(std::max(1000, roomWidth * 6 / 10), roomWidth);
    const int height = std::min(std::max(760, roomHeight * 8 / 10), roomHeight);
    return QSize(std::max(width, minimum.width()), std::max(height, minimum.height()));
}

void Renderer::placeOnDesktop(QQuickWindow* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QSize minimum = window->minimumSize();
    // Where the window was last, when that still lies on a screen of this desktop.
    if (!m_settingsFile.isEmpty()) {
        const QRect kept = QSettings(m_settingsFile, QSettings::IniFormat).value(geometryKey).toRect();
        for (const QScreen* s : QGuiApplication::screens()) {
            const QRect area = s->availableGeometry();
            if (kept.width() >= minimum.width() && kept.height() >= minimum.height() &&
                area.contains(kept.center()) && kept.width() <= area.width() &&
                kept.height() <= area.height()) {
                window->setGeometry(kept);
                return;
            }
        }
    }
    const QRect available = screen->availableGeometry();
    QRect placed(QPoint(0, 0), desktopSize(available, minimum));
    placed.moveCenter(available.center());
    placed.moveTop(std::max(available.top(), placed.top()));
    window->setGeometry(placed);
}

void Renderer::keepPlacement() {
    QQuickWindow* window = quickWindow();
    if (!m_desktop || m_settingsFile.isEmpty() || !window) return;
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(geometryKey, window->geometry());
    settings.sync();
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
    if (window) m_desktop ? placeOnDesktop(window) : fitToScreen(window);
    return window != nullptr;
}

void Renderer::fitToScreen(QQuickWindow* window) {
    // The phone-sized window is taller than a laptop's screen (1366x768): without this the tab bar
    // would open below the screen's edge.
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
