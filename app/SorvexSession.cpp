// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexSession.h"

#include "Settings.h"

#include "MainStoryboard.h"

#include "design/SorvexDesignViewController.h"
#include "info/SorvexAboutUsViewController.h"
#include "results/PowerCurve.h"
#include "results/ResultsFiles.h"
#include "results/SorvexPowerResultViewController.h"

#include "toolkit/JSONRequestOperation.h"
#include "toolkit/MailComposeViewController.h"
#include "toolkit/PhotoAlbum.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Sorvex_ToolkitPlugin)
Q_IMPORT_QML_PLUGIN(Sorvex_Toolkit_TypesPlugin)
Q_IMPORT_QML_PLUGIN(SorvexPlugin)
Q_IMPORT_QML_PLUGIN(Sorvex_AppPlugin)
Q_IMPORT_QML_PLUGIN(Sorvex_ResultsPlugin)

namespace {

// The device's mail account, photo album and documents folder, the addresses the screens write into
// their mail and the service the power curve asks are the ones the settings name; they are asked
// each time they are needed, so a changed setting counts from the next use.
void installSettingsProviders() {
    tk::MailComposeViewController::setMailProgramProvider([] { return Settings::current().sendmail; });
    tk::PhotoAlbum::setFolderProvider([] { return Settings::current().photoAlbum; });
    SorvexAboutUsViewController::setFeedbackAddressProvider([] { return Settings::current().feedbackEmail; });
    SorvexPowerResultViewController::setInfoUrlProvider([] { return Settings::current().infoUrl; });
    ResultsFiles::setDocumentsFolderProvider([] { return Settings::current().documents; });
    // The results screen's power curve goes to the service the calculations go to.
    PowerCurve::setServiceProvider([] {
        const PowerServiceEndpoint* service = PowerServiceEndpoint::current();
        return service ? PowerCurve::ServiceAddress{service->baseAddress(), service->timeoutInterval()}
                       : PowerCurve::ServiceAddress{};
    });
}

} // namespace

void SorvexSession::registerResources() {
    registerMainStoryboard();
    installSettingsProviders();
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
      m_application(std::make_unique<tk::Application>(m_delegate.get())),
      m_designOpener(std::make_unique<DesignOpener>(m_delegate.get())) {
    registerResources();
    SorvexDesignViewController::setOpenDesignAction(
        [opener = m_designOpener.get()](SorvexDesignViewController& overview) {
            opener->offerSavedDesigns(overview);
        });
    SorvexDesignViewController::setOpenDesignFileAction(
        [opener = m_designOpener.get()](const QString& path) { opener->open(path); });
    if (drawing == Drawing::Quick) m_renderer = std::make_unique<tk::quick::Renderer>();
}

SorvexSession::~SorvexSession() {
    // The QML window goes first, then the window and its screens, then the study plan.
    SorvexDesignViewController::setOpenDesignAction({});
    SorvexDesignViewController::setOpenDesignFileAction({});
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
        // A study design document dropped on the window opens.
        if (QQuickWindow* quick = m_renderer->quickWindow()) quick->installEventFilter(m_designOpener.get());
        // Paint the launch picture before the launch callback blocks the main thread.
        QCoreApplication::processEvents();
    }
    // The power service is there before any screen can start a calculation, and so is the trust its
    // HTTPS address is checked with.
    tk::JSONRequestOperation::setCertificateAuthorities(Settings::current().certificateAuthorities);
    if (!m_powerService)
        m_powerService = std::make_unique<PowerServiceEndpoint>(Settings::current().serviceUrl);
    m_application->finishLaunching();
    if (!Settings::current().designFile.isEmpty()) m_designOpener->open(Settings::current().designFile);
    return true;
}
