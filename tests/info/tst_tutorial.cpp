// SPDX-License-Identifier: GPL-3.0-or-later
// The tutorial: the root of the first tab, reached by "Learn More"; every row opens its page and
// the back button returns to the table.
#include "AppFixture.h"
#include "UiDriver.h"

#include "app/SorvexViewController.h"
#include "info/SorvexTutorialPageViewController.h"
#include "info/SorvexTutorialViewController.h"

#include <QTest>

namespace {

tk::NavigationController* learnMore(AppFixture& f) {
    auto* welcome = qobject_cast<SorvexViewController*>(f.window()->rootViewController());
    if (!welcome || !welcome->learnMoreButton->tap()) return nullptr;
    AppFixture::processEvents();
    return qobject_cast<tk::NavigationController*>(f.tabs()->selectedViewController());
}

} // namespace

class TutorialTest : public QObject {
    Q_OBJECT
private slots:
    void learnMoreLandsOnTheTutorial();
    void everyRowOpensItsPage();
    void topicsThroughTheWindow();
};

void TutorialTest::learnMoreLandsOnTheTutorial() {
    AppFixture f;
    tk::NavigationController* nav = learnMore(f);
    QVERIFY(nav);
    QCOMPARE(f.tabs()->selectedIndex(), 0);
    QCOMPARE(nav->tabBarItem()->title(), QStringLiteral("Learn"));
    auto* tutorial = qobject_cast<SorvexTutorialViewController*>(nav->topViewController());
    QVERIFY(tutorial);
    QCOMPARE(nav->depth(), 1);
    const QStringList expected = {"What power is",      "Type I error",  "Groups and sizes",
                                  "Means and variance", "Welch's test",  "Covariates (ANCOVA)",
                                  "Planned contrasts",  "Nominal power", "Reading the results"};
    QCOMPARE(tutorial->tutorialTable->numberOfSections(), 1);
    QCOMPARE(tutorial->tutorialTable->numberOfRowsInSection(0), int(expected.size()));
    for (int row = 0; row < expected.size(); ++row) {
        tk::TableViewCell* cell = tutorial->tutorialTable->cellForRowAtIndexPath({0, row});
        QCOMPARE(cell->textLabel()->text(), expected[row]);
        QCOMPARE(cell->accessoryType(), tk::TableViewCellAccessory::DisclosureIndicator);
    }
}

void TutorialTest::everyRowOpensItsPage() {
    AppFixture f;
    tk::NavigationController* nav = learnMore(f);
    auto* tutorial = qobject_cast<SorvexTutorialViewController*>(nav->topViewController());
    const auto& topics = tutorialTopics();
    for (int row = 0; row < topics.size(); ++row) {
        QVERIFY(tutorial->tutorialTable->userSelectRow(0, row));
        auto* page = qobject_cast<SorvexTutorialPageViewController*>(nav->topViewController());
        QVERIFY2(page, qPrintable(topics[row].title));
        QCOMPARE(page->title(), topics[row].shortTitle);
        QCOMPARE(page->topicTitleLabel->text(), topics[row].title);
        QCOMPARE(page->topicTextLabel->text(), topics[row].text);
        QVERIFY(topics[row].text.size() > 300);
        QVERIFY(nav->backTapped());
        AppFixture::processEvents();
        QCOMPARE(nav->topViewController(), tutorial);
    }
    QVERIFY(!tutorial->tutorialTable->userSelectRow(0, int(topics.size())));
    QCOMPARE(nav->depth(), 1);
}

void TutorialTest::topicsThroughTheWindow() {
    AppFixture f(AppFixture::Drawing::Quick);
    UiDriver& ui = f.ui();
    QVERIFY(ui.click("learnMoreButton"));
    QVERIFY(ui.isShown("SorvexTutorialViewController"));
    QCOMPARE(ui.text("navigationTitle"), QStringLiteral("Learn"));
    ui.screenshot("tutorial");
    const auto& topics = tutorialTopics();
    for (int row = 0; row < topics.size(); ++row) {
        QVERIFY(ui.click(QStringLiteral("tutorialTableCell0_%1").arg(row)));
        QVERIFY(ui.isShown("SorvexTutorialPageViewController"));
        QCOMPARE(ui.text("topicTitleLabel"), topics[row].title);
        QCOMPARE(ui.text("navigationTitle"), topics[row].shortTitle);
        // The results page names every way the results leave the application.
        if (topics[row].shortTitle == QStringLiteral("Results"))
            for (const QString& way :
                 {QStringLiteral("e-mail"), QStringLiteral("Save Files"), QStringLiteral("photo album")})
                QVERIFY2(ui.text("topicTextLabel").contains(way), qPrintable(way));
        ui.screenshot(QStringLiteral("tutorial-page%1").arg(row));
        QVERIFY(ui.click("backButton"));
        QVERIFY(ui.isShown("SorvexTutorialViewController"));
    }
}

QTEST_MAIN(TutorialTest)
#include "tst_tutorial.moc"
