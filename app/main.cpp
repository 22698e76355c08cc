// SORVEX Lite: the process entry. Reads the options, then runs the application loop with
// SorvexAppDelegate as the application's delegate.
#include "SelfTest.h"
#include "Settings.h"
#include "SorvexSession.h"

#include "toolkit/quick/Renderer.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The options are read before the display is opened, so that --help, --version and a mistyped
    // option are answered where there is no display at all. The settings they give are kept.
    Settings::Action action;
    {
        QCoreApplication options(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("sorvex-lite"));
        QCoreApplication::setApplicationVersion(QStringLiteral(SORVEX_VERSION));
        const Settings::Parsed parsed = Settings::current().parse(QCoreApplication::arguments());
        action = parsed.action;
        switch (action) {
        case Settings::Action::Help:
        case Settings::Action::Version:
            std::fputs(parsed.message.toLocal8Bit().constData(), stdout);
            return 0;
        case Settings::Action::Error:
            std::fprintf(stderr, "sorvex-lite: %s\nTry 'sorvex-lite --help'.\n",
                         parsed.message.toLocal8Bit().constData());
            return 2;
        case Settings::Action::SelfTest:
        case Settings::Action::Run:
            break;
        }
    }

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("sorvex-lite"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("SORVEX Lite"));
    QGuiApplication::setApplicationVersion(QStringLiteral(SORVEX_VERSION));
    if (action == Settings::Action::SelfTest)
        return runSelfTest();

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
