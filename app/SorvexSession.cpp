#include "SorvexSession.h"

#include "Settings.h"

#include "toolkit/JSONRequestOperation.h"

#include "resources/MainStoryboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Sorvex_ToolkitPlugin)
Q_IMPORT_QML_PLUGIN(SorvexPlugin)

void SorvexSession::registerResources() {
    registerMainStoryboard();
}

const QList<QSize>& SorvexSession::productIconSizes() {
    static const QList<QSize> sizes{{48, 48}, {64, 64}, {128, 128}, {256, 256}};
    return sizes;
}

QIcon SorvexSession::productIcon() {
    QIcon icon;
    for (const QSize& size : productIconSizes())
        icon.addFile(QStringLiteral(":/Sorvex/icons/hicolor/%1x%2/apps/sorvex-lite.png")
                         .arg(size.width())
                         .arg(size.height()),
                     size);
    return icon;
}

SorvexSession::SorvexSession(Drawing drawing)
    : m_delegate(std::make_unique<SorvexAppDelegate>()),
      m_application(std::make_unique<tk::Application>(m_delegate.get())) {
    registerResources();
    if (drawing == Drawing::Quick) m_renderer = std::make_unique<tk::quick::Renderer>();
}

SorvexSession::~SorvexSession() {
    // The QML window goes first, then the window and its screens, then the design state.
    m_renderer.reset();
    m_application.reset();
    m_delegate.reset();
    m_powerService.reset();
}

bool SorvexSession::launch() {
    tk::Window* window = m_application->createWindow(QStringLiteral("MainStoryboard"));
    if (m_renderer) {
        // Every window of the application shows the product icon (title bar, task switcher).
        QGuiApplication::setWindowIcon(productIcon());
        m_renderer->setWindow(window);
        if (!m_renderer->load()) return false;
        // Paint the launch picture before the launch callback blocks the main thread.
        QCoreApplication::processEvents();
    }
    // The power service is there before any screen can start a calculation, and so is the trust its
    // HTTPS address is checked with.
    tk::JSONRequestOperation::setCertificateAuthorities(Settings::current().certificateAuthorities);
    if (!m_powerService)
        m_powerService = std::make_unique<PowerServiceEndpoint>(Settings::current().serviceUrl);
    m_application->finishLaunching();
    return true;
}
