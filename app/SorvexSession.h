// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignOpening.h"
#include "SorvexAppDelegate.h"
#include "service/PowerServiceEndpoint.h"

#include "toolkit/Application.h"
#include "toolkit/quick/Renderer.h"

#include <QIcon>

#include <memory>

// One running application: the delegate, the toolkit's application and window, and (when
// drawn) the QML renderer. main runs one; tests run one each.
class SorvexSession {
public:
    enum class Drawing { None, Quick };
    explicit SorvexSession(Drawing drawing = Drawing::Quick);
    ~SorvexSession();

    // Creates the window with the welcome screen, shows the launch picture (when drawn), runs the
    // launch callback and shows the window; then opens the study design document the settings name, if
    // any (the design overview shows it, or an alert says why it was refused). False when the QML window
    // could not be loaded.
    bool launch();

    SorvexAppDelegate* delegate() const { return m_delegate.get(); }
    tk::Application* application() const { return m_application.get(); }
    tk::Window* window() const { return m_application->window(); }
    tk::quick::Renderer* renderer() const { return m_renderer.get(); }
    // The power service calculations go to (set at launch: --service-url or the built-in server).
    PowerServiceEndpoint* powerService() const { return m_powerService.get(); }
    // Opens saved study design documents into this application.
    DesignOpener* designOpener() const { return m_designOpener.get(); }

    // The product icon at every size it is drawn in (48 to 256 pixels), from the application's own
    // resources, so that the window has it without an installed icon theme.
    static QIcon productIcon();
    static const QList<QSize>& productIconSizes();

    // The storyboard "MainStoryboard" and the providers the settings feed; safe to call more than once.
    static void registerResources();

private:
    std::unique_ptr<SorvexAppDelegate> m_delegate;
    std::unique_ptr<tk::Application> m_application;
    std::unique_ptr<tk::quick::Renderer> m_renderer;
    std::unique_ptr<PowerServiceEndpoint> m_powerService;
    std::unique_ptr<DesignOpener> m_designOpener;
};
