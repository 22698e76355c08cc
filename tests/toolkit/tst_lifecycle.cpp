// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's lifecycle contract, as recorded sequences of calls: first load once before the
// first showing, will/did appear around every showing, will disappear on push-over, back and tab
// switch, the popped screen leaving before the revealed one appears, popped screens discarded.
#include "toolkit/NavigationController.h"
#include "toolkit/TabBarController.h"
#include "toolkit/Window.h"

#include <QTest>

namespace {

// All recorders write to this one list, so the order of calls between different screens can be
// checked, not just the order within one.
QStringList g_calls;

class Recorder : public tk::ViewController {
public:
    explicit Recorder(const QString& name) { setObjectName(name); }
    void viewDidLoad() override { g_calls << objectName() + ".viewDidLoad"; }
    void viewWillAppear(bool) override { g_calls << objectName() + ".viewWillAppear"; }
    void viewDidAppear(bool) override { g_calls << objectName() + ".viewDidAppear"; }
    void viewWillDisappear(bool) override { g_calls << objectName() + ".viewWillDisappear"; }
    void viewDidDisappear(bool) override { g_calls << objectName() + ".viewDidDisappear"; }
};

// Objects given to deleteLater are freed only when their posted event is delivered, and a test
// body does not return to the event loop by itself. The null receiver delivers these events for
// all objects.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class LifecycleTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function, so no test sees calls left by the one before.
    void init() { g_calls.clear(); }
    void pushAndBack();
    void tabSwitchHidesAndShowsTheTopScreens();
    void containersNotShownCallNothing();
    void replacingTheWindowRoot();
};

void LifecycleTest::pushAndBack() {
    tk::Window window;
    auto* root = new Recorder("root");
    auto* nav = new tk::NavigationController(root);
    window.setRootViewController(nav);
    QVERIFY(g_calls.isEmpty()); // nothing loads before the window shows
    window.makeKeyAndVisible();
    QCOMPARE(g_calls, QStringList({"root.viewDidLoad", "root.viewWillAppear", "root.viewDidAppear"}));

    g_calls.clear();
    // The QPointer turns null when the controller is destroyed, which lets the test see the
    // deletion after the pop.
    QPointer<Recorder> step = new Recorder("step");
    nav->pushViewControllerAnimated(step, true);
    // The new view loads before the old screen is told it will leave. Both "will" calls then come
    // before either "did" call, with the leaving screen first in each pair.
    QCOMPARE(g_calls, QStringList({"step.viewDidLoad", "root.viewWillDisappear", "step.viewWillAppear",
                                   "root.viewDidDisappear", "step.viewDidAppear"}));
    QCOMPARE(step->navigationController(), nav);

    g_calls.clear();
    QVERIFY(nav->backTapped());
    // The root has no viewDidLoad here because its view was kept while it was covered.
    QCOMPARE(g_calls, QStringList({"step.viewWillDisappear", "root.viewWillAppear", "step.viewDidDisappear",
                                   "root.viewDidAppear"}));
    flushDeletes();
    QVERIFY(!step); // discarded

    g_calls.clear();
    QVERIFY(!nav->backTapped()); // the root cannot be popped
    QVERIFY(g_calls.isEmpty());

    // Opening the step again makes a new controller whose view loads again.
    nav->pushViewControllerAnimated(new Recorder("step"), true);
    // Had the old view been reused, the first call would be root.viewWillDisappear.
    QCOMPARE(g_calls.first(), QStringLiteral("step.viewDidLoad"));
}

void LifecycleTest::tabSwitchHidesAndShowsTheTopScreens() {
    tk::Window window;
    auto* tabs = new tk::TabBarController;
    auto* first = new Recorder("first");
    auto* designRoot = new Recorder("overview");
    auto* designNav = new tk::NavigationController(designRoot);
    auto* about = new Recorder("about");
    tabs->setViewControllers({first, designNav, about});
    tabs->setSelectedIndex(1);
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    // With a step on top of the stack, the tab switches below must reach "step" alone; a call to
    // the covered "overview" would break the exact lists.
    designNav->pushViewControllerAnimated(new Recorder("step"), true);
    QCOMPARE(first->isViewLoaded(), false); // tabs load when first shown

    g_calls.clear();
    QVERIFY(tabs->userSelect(2));
    QCOMPARE(g_calls, QStringList({"step.viewWillDisappear", "about.viewDidLoad", "about.viewWillAppear",
                                   "step.viewDidDisappear", "about.viewDidAppear"}));
    g_calls.clear();
    QVERIFY(tabs->userSelect(1));
    // Both views are already loaded, so coming back to the tab brings appearance calls only, and
    // the pushed step is still on top.
    QCOMPARE(g_calls, QStringList({"about.viewWillDisappear", "step.viewWillAppear", "about.viewDidDisappear",
                                   "step.viewDidAppear"}));
    g_calls.clear();
    QVERIFY(tabs->userSelect(1)); // the shown tab again: nothing
    QVERIFY(g_calls.isEmpty());
    // Three tabs have indices 0 to 2, so 3 is just past the end.
    QVERIFY(!tabs->userSelect(3));
}

void LifecycleTest::containersNotShownCallNothing() {
    auto* root = new Recorder("root");
    // This container is never given to a window, so its stack can grow while no view loads or
    // appears.
    tk::NavigationController nav(root);
    nav.pushViewControllerAnimated(new Recorder("step"), false);
    QVERIFY(g_calls.isEmpty());
    // The stack counts the root as well as the pushed screen, even though neither was shown.
    QCOMPARE(nav.depth(), 2);
}

void LifecycleTest::replacingTheWindowRoot() {
    tk::Window window;
    QPointer<Recorder> welcome = new Recorder("welcome");
    window.setRootViewController(welcome);
    window.makeKeyAndVisible();
    // Drops the calls of the first showing, leaving only those the replacement causes.
    g_calls.clear();
    window.setRootViewController(new Recorder("tabs"));
    QCOMPARE(g_calls, QStringList({"welcome.viewWillDisappear", "tabs.viewDidLoad", "tabs.viewWillAppear",
                                   "welcome.viewDidDisappear", "tabs.viewDidAppear"}));
    flushDeletes();
    // The window discards the root it replaced, just as a navigation controller discards a popped
    // screen, and again only once the posted deletes are delivered.
    QVERIFY(!welcome);
}

QTEST_MAIN(LifecycleTest)
#include "tst_lifecycle.moc"
