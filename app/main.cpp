// SORVEX Lite: the process entry. Reads the options, then runs the application loop with
// SorvexAppDelegate as the application's delegate.
#include "SelfTest.h"
#include "Settings.h"
#include "SorvexSession.h"

#include "toolkit/quick/Renderer.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("sorvex-lite"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("SORVEX Lite"));
    // Names the desktop entry sorvex-lite.desktop (the window's application id on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("sorvex-lite"));
    QGuiApplication::setApplicationVersion(QStringLiteral(SORVEX_VERSION));

    const Settings::Parsed parsed = Settings::current().parse(QGuiApplication::arguments());
    switch (parsed.action) {
    case Settings::Action::Help:
    case Settings::Action::Version:
        std::fputs(parsed.message.toLocal8Bit().constData(), stdout);
        return 0;
    case Settings::Action::Error:
        std::fprintf(stderr, "sorvex-lite: %s\nTry 'sorvex-lite --help'.\n", parsed.message.toLocal8Bit().constData());
        return 2;
    case Settings::Action::SelfTest:
        return runSelfTest();
    case Settings::Action::Run:
        break;
    }

    SorvexSession session;
    if (!session.launch()) {
        std::fputs("sorvex-lite: the user interface could not be loaded\n", stderr);
        return 1;
    }
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &app, [&session](Qt::ApplicationState s) {
        session.application()->setState(s == Qt::ApplicationActive     ? tk::ApplicationState::Active
                                        : s == Qt::ApplicationSuspended ? tk::ApplicationState::Background
                                                                        : tk::ApplicationState::Inactive);
    });
    const int result = QGuiApplication::exec();
    session.application()->terminate();
    return result;
}
