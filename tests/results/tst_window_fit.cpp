// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the screen it opens on (run on a 1366x768 laptop screen and on a 1920x1080 one):
// it fits the screen's available area with the tab bar in view, what does not fit scrolls, and a
// window made wide puts the results table and the power curve side by side, the Save Results
// button across its row.
#include "AppFixture.h"
#include "CalculatedDesigns.h"
#include "UiDriver.h"

#include "app/Settings.h"
#include "results/PowerCurve.h"
#include "results/SorvexPowerResultViewController.h"

#include "toolkit/Storyboard.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "toolkit/quick/Renderer.h"

namespace {

QRectF sceneRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QString describe(const QRectF& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString screenTag(const QQuickWindow* window) {
    const QSize size = window->screen()->size();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithinTheScreen();
    void wideWindowPutsTableAndCurveSideBySide();
    void desktopWindowOpensWideAndComesBackWhereItWas();
};

void WindowFitTest::opensWithinTheScreen() {
    AppFixture f(AppFixture::Drawing::Quick);
    UiDriver& ui = f.ui();
    QQuickWindow* window = ui.window();
    const QRect available = window->screen()->availableGeometry();
    // The phone-sized window where the screen is tall enough, shorter where it is not, always with
    // room for a title bar above it.
    QCOMPARE(window->width(), 390);
    QCOMPARE(window->height(), std::min(844, available.height() - 40));
    f.start();
    ui.settle();
    const QRectF inWindow(QPointF(0, 0), window->size());
    QQuickItem* bar = ui.find("tabBar");
    QVERIFY(bar);
    QVERIFY2(inWindow.contains(sceneRect(bar)), qPrintable(describe(sceneRect(bar))));
    for (int tab = 0; tab < 3; ++tab)
        QVERIFY(inWindow.contains(sceneRect(ui.find(QStringLiteral("tabBarButton%1").arg(tab)))));
    ui.screenshot("window-fit-overview-" + screenTag(window));

    // The results of six groups are taller than a laptop's window: the page scrolls down to the
    // line under the curve, above the tab bar.
    calculate(f.state(), solvingForSampleSize(sixGroups(), {0, 1, 2, 3}));
    auto* vc = qobject_cast<SorvexPowerResultViewController*>(
        tk::Storyboard::storyboardWithName("MainStoryboard")
            .instantiateViewControllerWithIdentifier("powerResultControllerView"));
    f.designNavigation()->pushViewControllerAnimated(vc, true);
    AppFixture::processEvents();
    QVERIFY(
        QTest::qWaitFor([vc] { return !vc->powerCurve->isWaiting() && !vc->answers->isWaiting(); }, 20000));
    ui.settle();
    QQuickItem* lastLine = ui.find("effectSizeLine");
    QVERIFY(lastLine);
    ui.scrollIntoView(lastLine);
    ui.settle();
    QVERIFY2(sceneRect(lastLine).bottom() <= sceneRect(bar).top(), qPrintable(describe(sceneRect(lastLine))));
    QVERIFY(inWindow.contains(sceneRect(bar)));
    ui.screenshot("window-fit-results-bottom-" + screenTag(window));
}

void WindowFitTest::wideWindowPutsTableAndCurveSideBySide() {
    AppFixture f(AppFixture::Drawing::Quick);
    UiDriver& ui = f.ui();
    QQuickWindow* window = ui.window();
    f.start();
    calculate(f.state(), workedExample());
    auto* vc = qobject_cast<SorvexPowerResultViewController*>(
        tk::Storyboard::storyboardWithName("MainStoryboard")
            .instantiateViewControllerWithIdentifier("powerResultControllerView"));
    f.designNavigation()->pushViewControllerAnimated(vc, true);
    AppFixture::processEvents();
    QVERIFY(
        QTest::qWaitFor([vc] { return !vc->powerCurve->isWaiting() && !vc->answers->isWaiting(); }, 20000));

    // Made as wide as the screen's available area allows.
    const QRect available = window->screen()->availableGeometry();
    window->resize(available.width(), window->height());
    ui.settle();
    QCOMPARE(window->width(), available.width());
    QQuickItem* table = ui.find("resultsTable");
    QQuickItem* card = ui.find("powerCurveCard");
    QQuickItem* button = ui.find("sendEmailButton");
    QVERIFY(table && card && button);
    const QRectF t = sceneRect(table), c = sceneRect(card), b = sceneRect(button);
    ui.screenshot("window-fit-wide-results-" + screenTag(window));
    // The curve to the right of the table, its top level with the table's first box.
    QVERIFY2(c.left() >= t.right() - 0.5, qPrintable(describe(t) + " " + describe(c)));
    QVERIFY2(c.top() < t.top() + 100, qPrintable(describe(t) + " " + describe(c)));
    QVERIFY(c.right() <= window->width());
    QVERIFY(c.width() > window->width() * 0.4);
    // The button spans its row of the table, with the same margin on both sides.
    const QRectF row = sceneRect(button->parentItem()->parentItem());
    QVERIFY2(qAbs((b.left() - row.left()) - (row.right() - b.right())) <= 1,
             qPrintable(describe(row) + " " + describe(b)));
    QVERIFY(b.width() > t.width() * 0.8);

    // Narrow again: the curve below the table, as at the start.
    window->resize(390, window->height());
    ui.settle();
    QVERIFY(sceneRect(card).top() >= sceneRect(table).top() + table->height() - 0.5);
    QVERIFY(sceneRect(button).width() >= 390 - 2 * 10 - 2);
}

// The application's own window: desktop-sized for the screen, in the wide layout, and where it was when it
// was closed, kept in a settings file (here a temporary one); a place no screen has any more is not taken.
void WindowFitTest::desktopWindowOpensWideAndComesBackWhereItWas() {
    QTemporaryDir home;
    const QString settings = home.filePath("window.ini");
    QRect moved;
    {
        AppFixture f(AppFixture::DesktopWindow{settings});
        QQuickWindow* window = f.ui().window();
        const QRect available = window->screen()->availableGeometry();
        QCOMPARE(window->size(), tk::quick::Renderer::desktopSize(available, window->minimumSize()));
        // 1000 by 728 on a 1366x768 laptop, 1152 by 832 on 1920x1080: wide enough for the wide layout.
        QVERIFY(window->width() >= 1000 && window->width() <= available.width());
        QVERIFY(window->height() <= available.height() - 40);
        QVERIFY(available.contains(window->geometry()));
        f.start();
        calculate(f.state(), workedExample());
        auto* vc = qobject_cast<SorvexPowerResultViewController*>(
            tk::Storyboard::storyboardWithName("MainStoryboard")
                .instantiateViewControllerWithIdentifier("powerResultControllerView"));
        f.designNavigation()->pushViewControllerAnimated(vc, true);
        QVERIFY(QTest::qWaitFor([vc] { return !vc->powerCurve->isWaiting() && !vc->answers->isWaiting(); },
                                20000));
        f.ui().settle();
        const QRectF table = sceneRect(f.ui().find("resultsTable"));
        QVERIFY2(sceneRect(f.ui().find("powerCurveCard")).left() >= table.right() - 0.5,
                 "the curve stands beside the table");
        f.ui().screenshot("window-desktop-results-" + screenTag(window));
        // Open Design… with no saved designs: the file dialog, in the desktop window, with room for its
        // columns.
        const Settings saved = Settings::current();
        Settings::current().documents = home.path();
        QVERIFY(f.ui().click("backButton"));
        QTRY_VERIFY(f.ui().isShown("openDesignButton"));
        QVERIFY(f.ui().click("openDesignButton"));
        QObject* dialog = f.ui().find("SorvexDesignViewController")->findChild<QObject*>("designFileDialog");
        QTRY_VERIFY(dialog && dialog->property("visible").toBool());
        f.ui().settle();
        f.ui().screenshot("window-desktop-file-dialog-" + screenTag(window));
        f.ui().key(Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        Settings::current() = saved;
        moved = QRect(available.topLeft() + QPoint(30, 20), QSize(820, 600));
        window->setGeometry(moved);
        f.ui().settle();
    }
    QCOMPARE(QSettings(settings, QSettings::IniFormat).value("window/geometry").toRect(), moved);
    {
        AppFixture f(AppFixture::DesktopWindow{settings});
        QCOMPARE(f.ui().window()->geometry(), moved);
    }
    // Off every screen: the window opens at its own size again.
    QSettings(settings, QSettings::IniFormat).setValue("window/geometry", QRect(-5000, -5000, 800, 600));
    AppFixture f(AppFixture::DesktopWindow{settings});
    QQuickWindow* window = f.ui().window();
    QCOMPARE(window->size(),
             tk::quick::Renderer::desktopSize(window->screen()->availableGeometry(), window->minimumSize()));
}

QTEST_MAIN(WindowFitTest)
#include "tst_window_fit.moc"
