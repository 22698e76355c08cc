// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the application in one process, the way main runs it, on a test clock so that the
// two-second launch pause and the five seconds of the progress alert are left out:
//   sorvex-app-bench startup      prints "first-frame-monotonic-ns N" when the welcome screen's
//                                 first frame has been drawn (run-app-bench.py subtracts the time
//                                 it started the process)
//   sorvex-app-bench calculate K  runs K calculations of a complete power design against the
//                                 built-in power server; prints the exchange time of each (from
//                                 the calculate tap to the results being stored) and the peak
//                                 resident memory after the first one; then the time from the
//                                 end of the progress pause to the results screen drawn with its
//                                 power curve and the further answers under it (smallest effect,
//                                 pairwise powers; "results-screen-us"; with --no-curve neither is
//                                 asked for, which gives the screen without them).
#include "app/Settings.h"
#include "app/SorvexSession.h"
#include "design/SorvexDesignViewController.h"
#include "results/PowerCurve.h"
#include "results/PowerCurvePainter.h"
#include "results/SorvexPowerResultViewController.h"

#include "toolkit/AlertView.h"
#include "toolkit/Clock.h"
#include "toolkit/NavigationController.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>

#include <cstdio>
#include <ctime>

namespace {

long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// A complete design solved for power: 3 groups sized 1, 1, 2, alpha 0.05, smallest group sizes
// 10 and 20, means 0, 1.5, 3 and variance 4, every step left once (progress 1.02).
void fillPowerDesign(SorvexAppDelegate& s) {
    s.solvingFor = SolvingFor::Power;
    s.alpha = WrittenNumber::fromText(QStringLiteral("0.05"));
    s.groupCount = 3;
    s.relativeSizesEntered = true;
    s.relativeSizes[2] = 2;
    s.smallestGroupSizes[0] = WrittenNumber::fromText(QStringLiteral("10"));
    s.smallestGroupSizes[1] = WrittenNumber::fromText(QStringLiteral("20"));
    s.smallestGroupSizesEntered = true;
    s.means[0] = WrittenNumber::fromText(QStringLiteral("0"));
    s.means[1] = WrittenNumber::fromText(QStringLiteral("1.5"));
    s.means[2] = WrittenNumber::fromText(QStringLiteral("3"));
    s.variance = WrittenNumber::fromText(QStringLiteral("4"));
    s.meansEntered = true;
}

int startup() {
    SorvexSession session;
    if (!session.launch()) return 1;
    QQuickWindow* window = session.renderer()->quickWindow();
    // The first frame that shows the welcome screen (the launch picture's frames come before it).
    bool done = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, qApp, [&done] {
        if (done) return;
        done = true;
        std::printf("first-frame-monotonic-ns %lld\n", monotonicNs());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    window->show();
    window->update();
    return QGuiApplication::exec();
}

int calculate(int rounds, bool withCurve) {
    auto& clock = static_cast<tk::TestClock&>(tk::Clock::instance());
    // Drawn offscreen like the application, so that the memory figure includes the screens.
    SorvexSession session;
    if (!session.launch()) return 1;
    session.renderer()->quickWindow()->show();
    if (!withCurve) PowerCurve::setServiceProvider({}); // no service: the curve is not asked for
    SorvexAppDelegate& state = *session.delegate();
    state.initAllControllers();
    state.tabBarController->setSelectedIndex(1);
    session.window()->setRootViewController(state.tabBarController);
    auto* nav = qobject_cast<tk::NavigationController*>(state.tabBarController->viewControllers().value(1));
    auto* overview = qobject_cast<SorvexDesignViewController*>(nav->topViewController());
    if (!overview) {
        std::fputs("no design overview\n", stderr);
        return 1;
    }
    for (int round = 0; round < rounds; ++round) {
        fillPowerDesign(state);
        overview->viewWillAppear(false);
        // The answer has been handled when the calculation finishes (the progress alert shows from the
        // tap).
        std::optional<bool> succeeded;
        const QMetaObject::Connection finished =
            QObject::connect(overview, &SorvexDesignViewController::calculationFinished,
                             [&succeeded](bool ok) { succeeded = ok; });
        if (!overview->calculateButton->tap()) {
            std::fputs("the calculate button did not answer\n", stderr);
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        while (!succeeded && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const qint64 us = timer.nsecsElapsed() / 1000;
        QObject::disconnect(finished);
        if (!succeeded.value_or(false)) {
            std::fputs("the calculation failed\n", stderr);
            return 1;
        }
        std::printf("exchange-us %lld\n", static_cast<long long>(us));
        // From the end of the pause to the results screen drawn, with the curve's answer and its
        // drawing when it is asked for.
        QElapsedTimer screenTimer;
        screenTimer.start();
        clock.advance(5000); // the progress alert and the timer, by design
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        auto* results = qobject_cast<SorvexPowerResultViewController*>(nav->topViewController());
        if (nav->depth() < 2 || !results) {
            std::fputs("the results screen did not open\n", stderr);
            return 1;
        }
        while ((results->powerCurve->isWaiting() || results->answers->isWaiting()) &&
               screenTimer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (withCurve && !results->powerCurve->isShown()) {
            std::fputs("the power curve did not arrive\n", stderr);
            return 1;
        }
        if (withCurve && (results->answers->sensitivityStatus() != ResultAnswers::Status::Answered ||
                          results->answers->pairwiseStatus() != ResultAnswers::Status::Answered)) {
            std::fputs("the further answers did not arrive\n", stderr);
            return 1;
        }
        (void)session.renderer()->quickWindow()->grabWindow(); // one frame of the screen as it is now
        std::printf("results-screen-us %lld\n", static_cast<long long>(screenTimer.nsecsElapsed() / 1000));
        if (withCurve) {
            QElapsedTimer paintTimer;
            paintTimer.start();
            const QImage picture =
                PowerCurvePainter::image(*results->powerCurve, results->powerCurve->drawnSize());
            std::printf("curve-paint-us %lld (%dx%d)\n",
                        static_cast<long long>(paintTimer.nsecsElapsed() / 1000), picture.width(),
                        picture.height());
        }
        nav->backTapped();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (round == 0) std::printf("peak-rss-kib-after-one-calculation %ld\n", peakResidentKiB());
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("sorvex-lite"));
    tk::Clock::install(std::make_unique<tk::TestClock>());
    const QStringList args = QGuiApplication::arguments();
    if (args.value(1) == QLatin1String("startup")) return startup();
    if (args.value(1) == QLatin1String("calculate"))
        return calculate(std::max(1, args.value(2, QStringLiteral("20")).toInt()),
                         !args.contains(QStringLiteral("--no-curve")));
    std::fputs("usage: sorvex-app-bench startup | calculate [ROUNDS] [--no-curve]\n", stderr);
    return 2;
}
