// SPDX-License-Identifier: GPL-3.0-or-later
// SORVEX Lite: the process entry. Reads the options, then runs the application loop with
// SorvexAppDelegate as the application's delegate.
#include "SelfTest.h"
#include "Settings.h"
#include "SorvexSession.h"

#include "toolkit/quick/Renderer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSettings>

#include <cstdio>

int main(int argc, char* argv[]) {
    // What the options ask for is known before any application object exists, so that --help,
    // --version and a mistyped option are answered without opening the display (there may be
    // none). Only one application object is ever made: a second one after a first has gone would
    // come up without its accessibility bridge.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Settings::Action action = Settings::current().parse(arguments).action;
    if (action != Settings::Action::Run && action != Settings::Action::SelfTest) {
        QCoreApplication options(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("sorvex-lite"));
        QCoreApplication::setApplicationVersion(QStringLiteral(SORVEX_VERSION));
        // Parsed again with the application there, so that the help names the program as started.
        const Settings::Parsed parsed = Settings::current().parse(QCoreApplication::arguments());
        if (parsed.action == Settings::Action::Error) {
            std::fprintf(stderr, "sorvex-lite: %s\nTry 'sorvex-lite --help'.\n",
                         parsed.message.toLocal8Bit().constData());
            return 2;
        }
        std::fputs(parsed.message.toLocal8Bit().constData(), stdout);
        return 0;
    }

    // The debug lines are off unless asked for; QT_LOGGING_RULES, when set, still decides over this.
    if (Settings::current().verbose) QLoggingCategory::setFilterRules(QStringLiteral("sorvex.*.debug=true"));
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("sorvex-lite"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("SORVEX Lite"));
    // Names the desktop entry sorvex-lite.desktop (the window's application id on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("sorvex-lite"));
    QGuiApplication::setApplicationVersion(QStringLiteral(SORVEX_VERSION));
    // Read again now that the application exists: the certificate authorities of --ca-certificates can
    // only be loaded with it.
    const Settings::Parsed parsed = Settings::current().parse(arguments);
    if (parsed.action == Settings::Action::Error) {
        std::fprintf(stderr, "sorvex-lite: %s\nTry 'sorvex-lite --help'.\n",
                     parsed.message.toLocal8Bit().constData());
        return 2;
    }
    if (action == Settings::Action::SelfTest) return runSelfTest();

    SorvexSession session;
    // A desktop-sized window, where it was last (the only thing the application keeps between runs).
    if (session.renderer())
        session.renderer()->setDesktopWindow(QSettings(QSettings::IniFormat, QSettings::UserScope,
                                                       QStringLiteral("sorvex-lite"),
                                                       QStringLiteral("window"))
                                                 .fileName());
    if (!session.launch()) {
        std::fputs("sorvex-lite: the user interface could not be loaded\n", stderr);
        return 1;
    }
    QObject::connect(
        &app, &QGuiApplication::applicationStateChanged, &app, [&session](Qt::ApplicationState s) {
            session.application()->setState(s == Qt::ApplicationActive      ? tk::ApplicationState::Active
                                            : s == Qt::ApplicationSuspended ? tk::ApplicationState::Background
                                                                            : tk::ApplicationState::Inactive);
        });
    const int result = QGuiApplication::exec();
    session.application()->terminate();
    return result;
}
