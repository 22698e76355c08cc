// SPDX-License-Identifier: GPL-3.0-or-later
// The application as the accessibility-bus tests run it: the real window with the built-in power
// server and the usual options, on a clock that runs ten times faster than real time, so that the
// launch picture and the calculation's progress pause do not keep the test waiting seconds.
#include "app/Settings.h"
#include "app/SorvexSession.h"

#include "toolkit/Clock.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("sorvex-lite"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("SORVEX Lite"));

    const Settings::Parsed parsed = Settings::current().parse(QGuiApplication::arguments());
    if (parsed.action != Settings::Action::Run) {
        std::fprintf(stderr, "sorvex-lite-bus-host: %s\n", parsed.message.toLocal8Bit().constData());
        return 2;
    }

    auto owned = std::make_unique<tk::TestClock>();
    tk::TestClock* clock = owned.get();
    tk::Clock::install(std::move(owned));
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &app, [clock] { clock->advance(100); });
    tick.start();

    SorvexSession session;
    if (!session.launch()) {
        std::fputs("sorvex-lite-bus-host: the user interface could not be loaded\n", stderr);
        return 1;
    }
    const int result = QGuiApplication::exec();
    session.application()->terminate();
    return result;
}
