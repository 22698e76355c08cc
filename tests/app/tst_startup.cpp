// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the launch sequence, the welcome screen's two buttons and the tabs they open,
// through the toolkit and through the real QML window.
#include "AppFixture.h"
#include "UiDriver.h"

#include "app/Settings.h"
#include "app/SorvexViewController.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Starts the application through AppFixture, whose constructor has already run the launch, so the
// checks begin at the welcome screen. Some tests then call the toolkit's objects directly, while
// those that ask for Drawing::Quick use the real window, one of them clicking items by name
// through UiDriver. The last test needs no application and passes argument lists straight to
// Settings::parse().
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void launchPausesTwoSecondsOnTheTestClock();
    void welcomeButtonsOpenTheTabs_data();
    void welcomeButtonsOpenTheTabs();
    void backgroundAndForegroundChangeNothing();
    void startThroughTheWindow();
    void windowShowsTheProductIcon();
    void mailProgramIsCheckedAtStart();
};

void StartupTest::launchPausesTwoSecondsOnTheTestClock() {
    AppFixture f;
    // The clock adds up the sleeps asked of it, in milliseconds. The cast gives both sides the
    // same type, which QCOMPARE requires.
    QCOMPARE(f.clock().totalSlept(), qint64(2000));
    // The welcome screen is the root; the tab bar built during launch is not shown.
    QVERIFY(qobject_cast<SorvexViewController*>(f.window()->rootViewController()));
    QVERIFY(f.tabs());
    QVERIFY(f.window()->rootViewController() != f.tabs());
    QCOMPARE(f.tabs()->selectedIndex(), 0);
}

void StartupTest::welcomeButtonsOpenTheTabs_data() {
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("selected");
    QTest::newRow("start opens the design tab") << true << 1;
    QTest::newRow("learn more opens the first tab") << false << 0;
}

void StartupTest::welcomeButtonsOpenTheTabs() {
    QFETCH(bool, start);
    QFETCH(int, selected);
    AppFixture f;
    // Kept for its address alone: the tap replaces the tab bar, and this pointer is compared
    // afterwards but not dereferenced.
    tk::TabBarController* builtAtLaunch = f.tabs();
    // A QPointer turns null when its object is deleted, which is how the check further down sees
    // that the welcome screen is gone.
    QPointer<tk::ViewController> welcome = f.window()->rootViewController();
    auto* screen = qobject_cast<SorvexViewController*>(welcome.data());
    QVERIFY((start ? screen->startButton : screen->learnMoreButton)->tap());
    AppFixture::processEvents();

    QVERIFY(f.tabs() != builtAtLaunch);
    QCOMPARE(f.window()->rootViewController(), f.tabs());
    QCOMPARE(f.tabs()->selectedIndex(), selected);
    QVERIFY(!welcome); // discarded: it cannot be reached again
    const auto tabs = f.tabs()->viewControllers();
    // Checked before the loop, which indexes tabs, ids and images side by side and relies on there
    // being three of each.
    QCOMPARE(tabs.size(), 3);
    const QStringList ids = {"NavigationController", "SorvexDesignView", "SorvexAboutUsViewController"};
    const QStringList images = {"165-glasses-3.png", "20-gear2.png", "aboutus.png"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(tabs[i]->storyboardIdentifier(), ids[i]);
        QCOMPARE(tabs[i]->tabBarItem()->imageName(), images[i]);
    }
    // The plan holds its launch values.
    QVERIFY(static_cast<const StudyPlan&>(f.state()) == StudyPlan());
}

void StartupTest::backgroundAndForegroundChangeNothing() {
    AppFixture f;
    f.start();
    tk::ViewController* shown = f.tabs()->selectedViewController();
    // An entry that differs from the launch value, which is empty, so a state change that reset
    // the plan would be noticed.
    f.state().alpha = WrittenNumber::fromText(QStringLiteral("0.05"));
    f.session().application()->setState(tk::ApplicationState::Background);
    f.session().application()->setState(tk::ApplicationState::Active);
    // The pointer shows that the very same screen is still selected; the index alone would also
    // match a rebuilt one in the same place.
    QCOMPARE(f.tabs()->selectedViewController(), shown);
    QCOMPARE(f.tabs()->selectedIndex(), 1);
    QCOMPARE(f.state().alpha.text, QStringLiteral("0.05"));
}

void StartupTest::startThroughTheWindow() {
    AppFixture f(AppFixture::Drawing::Quick);
    UiDriver& ui = f.ui();
    QVERIFY(ui.isShown("SorvexViewController"));
    QVERIFY(!ui.isShown("launchScreen"));
    ui.screenshot("startup-welcome");
    QVERIFY(ui.click("startButton"));
    QVERIFY(!ui.isShown("SorvexViewController"));
    QVERIFY(ui.isShown("tabBar"));
    QCOMPARE(f.tabs()->selectedIndex(), 1);
    ui.screenshot("startup-design-tab");
    // Start leaves tab 1 selected, so going to 2 and then to 0 changes the selection each time and
    // a button that does nothing cannot pass.
    QVERIFY(ui.click("tabBarButton2"));
    QCOMPARE(f.tabs()->selectedIndex(), 2);
    QVERIFY(ui.click("tabBarButton0"));
    QCOMPARE(f.tabs()->selectedIndex(), 0);
    ui.screenshot("startup-first-tab");
}

void StartupTest::windowShowsTheProductIcon() {
    AppFixture f(AppFixture::Drawing::Quick);
    const QIcon icon = f.ui().window()->icon();
    QCOMPARE(icon.availableSizes(), SorvexSession::productIconSizes());
    // Drawn, not blank: the tile's corner is transparent and its middle is opaque.
    const QImage picture = icon.pixmap(QSize(64, 64)).toImage();
    // QIcon may hand back a smaller pixmap than asked for, so the size is settled before pixel
    // (32, 32) is read.
    QCOMPARE(picture.size(), QSize(64, 64));
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(picture.pixel(32, 32)), 255);
}

// --sendmail is checked as the options are read: a program that does not exist or cannot be run is
// an error that names it and says why; one that can be run is kept as its full path.
void StartupTest::mailProgramIsCheckedAtStart() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString plain = folder.filePath(QStringLiteral("plain"));
    QFile file(plain);
    // Opening for writing creates the file, and a file made this way has no execute permission,
    // which is what the "not executable" case needs.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString missing = folder.filePath(QStringLiteral("missing"));
    // One entry for each reason to refuse. The folder needs its own, since a directory normally
    // carries the execute permission and a test for that alone would let it through. The last name
    // has no slash, so it is searched for on the PATH.
    const QList<QPair<QString, QString>> refused = {
        {missing, QStringLiteral("\"%1\" does not exist").arg(missing)},
        {plain, QStringLiteral("\"%1\" is not executable").arg(plain)},
        {folder.path(), QStringLiteral("\"%1\" is not a file").arg(folder.path())},
        {QStringLiteral("no-such-mail-program"),
         QStringLiteral("\"no-such-mail-program\" is not found on the PATH")},
    };
    for (const auto& [program, why] : refused) {
        // A new Settings for each program, so nothing kept from an earlier parse can affect the
        // result.
        Settings settings;
        const Settings::Parsed parsed =
            settings.parse({QStringLiteral("sorvex-lite"), QStringLiteral("--sendmail"), program});
        QCOMPARE(parsed.action, Settings::Action::Error);
        QCOMPARE(parsed.message,
                 QStringLiteral("--sendmail needs a sendmail-compatible program, but ") + why);
    }
    // The expected path is looked up at run time because sh is not in the same place on every
    // system.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
    QVERIFY(!shell.isEmpty());
    // A full path and a bare name must end as the same full path: if sh is found at /bin/sh, both
    // store "/bin/sh".
    for (const QString& program : {shell, QStringLiteral("sh")}) {
        Settings settings;
        QCOMPARE(
            settings.parse({QStringLiteral("sorvex-lite"), QStringLiteral("--sendmail"), program}).action,
            Settings::Action::Run);
        QCOMPARE(settings.sendmail, shell);
    }
    // An empty program name is accepted rather than looked up: parsing still answers Run, and
    // sendmail stays empty.
    Settings none;
    QCOMPARE(none.parse({QStringLiteral("sorvex-lite"), QStringLiteral("--sendmail"), QString()}).action,
             Settings::Action::Run);
    QVERIFY(none.sendmail.isEmpty());
}

// The slots run in one process, in the order the class declares them, so whatever a test leaves
// behind outside its own objects is still there for the next.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
