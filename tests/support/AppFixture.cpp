// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppFixture.h"

#include "UiDriver.h"

#include "app/SorvexViewController.h"
#include "design/SorvexDesignViewController.h"

#include <QCoreApplication>
#include <QTest>

AppFixture::AppFixture(Drawing drawing) : AppFixture(drawing, nullptr) {}

AppFixture::AppFixture(const DesktopWindow& desktop) : AppFixture(Drawing::Quick, &desktop) {}

AppFixture::AppFixture(Drawing drawing, const DesktopWindow* desktop) {
    auto clock = std::make_unique<tk::TestClock>();
    m_clock = clock.get();
    m_previousClock = tk::Clock::install(std::move(clock));
    m_session = std::make_unique<SorvexSession>(drawing == Drawing::Quick ? SorvexSession::Drawing::Quick
                                                                          : SorvexSession::Drawing::None);
    if (desktop) m_session->renderer()->setDesktopWindow(desktop->settingsFile);
    if (!m_session->launch()) qFatal("the application could not be launched");
    if (drawing == Drawing::Quick) m_ui = std::make_unique<UiDriver>(m_session->renderer()->quickWindow());
}

AppFixture::~AppFixture() {
    m_ui.reset();
    m_session.reset();
    processEvents();
    tk::Clock::install(std::move(m_previousClock));
}

UiDriver& AppFixture::ui() {
    if (!m_ui) qFatal("this fixture is not drawn");
    return *m_ui;
}

void AppFixture::start() {
    auto* welcome = qobject_cast<SorvexViewController*>(window()->rootViewController());
    if (!welcome || !welcome->startButton->tap()) qFatal("the welcome screen's start button did not answer");
    processEvents();
}

tk::NavigationController* AppFixture::designNavigation() {
    return tabs() ? qobject_cast<tk::NavigationController*>(tabs()->viewControllers().value(1)) : nullptr;
}

tk::ViewController* AppFixture::designTop() {
    tk::NavigationController* nav = designNavigation();
    return nav ? nav->topViewController() : nullptr;
}

void AppFixture::processEvents() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool AppFixture::waitForAnswer(int timeoutMs) {
    const auto answered = [this] {
        auto* overview =
            tabs() && designNavigation()
                ? qobject_cast<SorvexDesignViewController*>(designNavigation()->viewControllers().value(0))
                : nullptr;
        return !overview || !overview->awaitingAnswer;
    };
    const bool done = QTest::qWaitFor(answered, timeoutMs);
    processEvents();
    return done;
}
