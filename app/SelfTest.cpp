// SPDX-License-Identifier: GPL-3.0-or-later
#include "SelfTest.h"

#include "SorvexSession.h"

#include "toolkit/Clock.h"
#include "toolkit/Storyboard.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>

// Starts a real session under a test clock, then loads the toolkit components and every storyboard
// screen one by one, counting each problem as it is printed. Launch messages, engine warnings and
// the checks made here all go through one reporting function, so a single counter decides the
// result. A problem does not end the run: later screens are still tried. The session lives in an
// inner block, so it is destroyed before the previous clock is put back.
int runSelfTest() {
    // No launch pause and no timers in real time.
    auto previous = tk::Clock::install(std::make_unique<tk::TestClock>());
    int problems = 0;
    auto report = [&problems](const QString& what) {
        ++problems;
        std::fprintf(stderr, "self-test: %s\n", what.toLocal8Bit().constData());
    };
    {
        SorvexSession session;
        if (!session.launch()) {
            report(QStringLiteral("the QML window did not load"));
        }
        QQmlApplicationEngine* engine = session.renderer()->engine();
        // Catches warnings from this point on. Those raised during launch came before the
        // connection and are fetched from the renderer just below.
        QObject::connect(engine, &QQmlEngine::warnings, engine, [&report](const QList<QQmlError>& warnings) {
            for (const auto& w : warnings)
                report(w.toString());
        });
        for (const QString& e : session.renderer()->messages())
            report(e);
        // Every toolkit component on its own, so that an error inside one is reported where it is.
        for (const QString& file :
             QDir(QStringLiteral(":/Sorvex/Toolkit")).entryList({QStringLiteral("*.qml")})) {
            if (file == QLatin1String("Main.qml")) continue;
            QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Sorvex/Toolkit/") + file));
            for (const auto& e : component.errors())
                report(e.toString());
            // Files of the Tk family are also instantiated, which brings out errors that compiling
            // alone does not show; the others are only compiled. A component that failed to
            // compile is not ready, so its errors are not printed twice.
            if (component.isReady() && file.startsWith(QLatin1String("Tk"))) {
                std::unique_ptr<QObject> instance(component.create());
                for (const auto& e : component.errors())
                    report(e.toString());
            }
        }
        const tk::Storyboard board = tk::Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"));
        QQuickWindow* window = session.renderer()->quickWindow();
        // The window icon comes from the program's own resources, like the screens and their images.
        const QIcon icon = window ? window->icon() : QIcon();
        // QIcon returns a smaller pixmap when it has no picture as large as asked, so a different
        // size reveals a missing one. Without a window the icon is empty and each size is
        // reported.
        for (const QSize& size : SorvexSession::productIconSizes())
            if (icon.pixmap(size).size() != size)
                report(QStringLiteral("the window icon has no %1 pixel picture").arg(size.width()));
        int screens = 0;
        for (const QString& id : tk::Storyboard::identifiers(QStringLiteral("MainStoryboard"))) {
            tk::ViewController* vc = board.instantiateViewControllerWithIdentifier(id);
            if (!vc) {
                report(QStringLiteral("screen %1 could not be made").arg(id));
                continue;
            }
            vc->setParent(session.window());
            vc->view();
            // Containers are not counted as screens: the two navigation stacks registered in
            // registerMainStoryboard() leave 13 of its 15 entries for the final line.
            if (vc->qmlSource().isEmpty()) { // a container: drawn by the renderer itself
                vc->deleteLater();
                continue;
            }
            QQmlComponent component(engine, vc->qmlSource());
            if (component.isError()) {
                for (const auto& e : component.errors())
                    report(e.toString());
                continue;
            }
            // The controller is set as an initial property, so it is already there when the
            // bindings are first evaluated. Set after creation, each binding on it would first see
            // null and warn.
            QObject* item = component.createWithInitialProperties(
                {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(vc)}});
            if (!item) {
                report(QStringLiteral("screen %1 did not load").arg(id));
                continue;
            }
            // Placed in the window at its full size, so that layout and size bindings are worked
            // out as they would be in use.
            if (auto* quickItem = qobject_cast<QQuickItem*>(item); quickItem && window) {
                quickItem->setParentItem(window->contentItem());
                quickItem->setSize(window->size());
            }
            if (item->objectName() != id)
                report(QStringLiteral("screen %1 carries the objectName \"%2\"").arg(id, item->objectName()));
            // Lets queued work run while the item still exists, so that late warnings are counted
            // too.
            QCoreApplication::processEvents();
            // The item goes before its controller, because its bindings still refer to the
            // controller.
            delete item;
            vc->deleteLater();
            ++screens;
        }
        QCoreApplication::processEvents();
        std::fprintf(stderr, "self-test: %d screens loaded, %d problems\n", screens, problems);
    }
    tk::Clock::install(std::move(previous));
    // Returns 0 or 1 and not the count, since Unix keeps only the low eight bits of an exit status
    // and 256 problems would read as success.
    return problems == 0 ? 0 : 1;
}
