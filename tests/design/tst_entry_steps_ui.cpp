// The four entry steps in the real QML window, offscreen: ticking, sliding, typing, putting the
// keypad away and scrolling, as a person does it.
#include "AppFixture.h"
#include "UiDriver.h"

#include "design/SorvexMeansAndVarianceViewController.h"
#include "design/SorvexPowerViewController.h"
#include "design/SorvexRelativeSizeViewController.h"
#include "design/SorvexSmallestGroupSizeViewController.h"

#include "toolkit/Storyboard.h"

#include <QAccessible>
#include <QTest>

namespace {

template <typename T> T* push(AppFixture& f, const QString& identifier) {
    auto* vc = tk::Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
                   .instantiateViewControllerWithIdentifier(identifier);
    f.designNavigation()->pushViewControllerAnimated(vc, true);
    f.ui().settle();
    return qobject_cast<T*>(vc);
}

// True when the item lies wholly inside the window and inside every scrolling area that holds it.
bool whollyVisible(UiDriver& ui, QQuickItem* item) {
    const QRectF inWindow = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (!QRectF(0, 0, ui.window()->width(), ui.window()->height()).contains(inWindow)) return false;
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (p->clip() && !p->mapRectToScene(QRectF(0, 0, p->width(), p->height())).contains(inWindow))
            return false;
    }
    return true;
}

// No two of the named items overlap, and each is wholly visible once scrolled into view.
void checkLayout(UiDriver& ui, const QStringList& names) {
    QList<QRectF> page; // in the coordinates of the page that holds them, which scrolls as a whole
    for (const QString& name : names) {
        QQuickItem* item = ui.find(name);
        QVERIFY2(item, qPrintable(name + " is not shown"));
        ui.scrollIntoView(item);
        QVERIFY2(whollyVisible(ui, item), qPrintable(name + " is cut off"));
        QQuickItem* top = item;
        while (top->parentItem() && !top->parentItem()->inherits("QQuickFlickable"))
            top = top->parentItem();
        page << item->mapRectToItem(top, QRectF(0, 0, item->width(), item->height()));
    }
    for (int i = 0; i < page.size(); ++i)
        for (int j = i + 1; j < page.size(); ++j)
            QVERIFY2(!page[i].intersects(page[j]), qPrintable(names[i] + " overlaps " + names[j]));
}

QString accessibleName(UiDriver& ui, const QString& objectName) {
    QQuickItem* item = ui.find(objectName);
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

class EntryStepsUiTest : public QObject {
    Q_OBJECT
private slots:
    void powerBoxesTickByClicking();
    void relativeSizesSlide();
    void smallestGroupSizesTypeAndDismiss();
    void meansAndVarianceScrollAndType();
};

void EntryStepsUiTest::powerBoxesTickByClicking() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    auto* screen = push<SorvexPowerViewController>(f, QStringLiteral("powerViewController"));
    QVERIFY(ui.isShown("powerViewController"));
    checkLayout(ui, {"checkBox1", "checkBox2", "checkBox3", "checkBox4"});
    QVERIFY(ui.click("checkBox2"));
    QVERIFY(ui.click("checkBox4"));
    QVERIFY(ui.click("checkBox1"));
    QVERIFY(ui.click("checkBox1"));
    QVERIFY(screen->checkBox2->isSelected() && screen->checkBox4->isSelected());
    QVERIFY(!screen->checkBox1->isSelected() && !screen->checkBox3->isSelected());
    QCOMPARE(accessibleName(ui, "checkBox2"), QStringLiteral("Nominal power 0.90"));
    ui.screenshot("entry-power-ticked");
    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.state().solvingForPower, QStringLiteral("Complete"));
    QCOMPARE(f.state().powerResults[1], QStringLiteral("0.90"));
    QCOMPARE(f.state().powerResults[3], QStringLiteral("0.975"));
}

void EntryStepsUiTest::relativeSizesSlide() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    f.state().numberOfGroups = QStringLiteral("10");
    UiDriver& ui = f.ui();
    auto* screen = push<SorvexRelativeSizeViewController>(f, QStringLiteral("relativeSizeViewController"));
    QVERIFY(ui.isShown("relativeSizeViewController"));
    ui.screenshot("entry-relative-top");
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("groupLabel%1").arg(i) << QStringLiteral("slider%1").arg(i)
              << QStringLiteral("relSizeLabel%1").arg(i);
    checkLayout(ui, names);
    QCOMPARE(accessibleName(ui, "slider3"), QStringLiteral("Relative size of group 3"));

    // The keyboard: a click gives the slider the focus, each right arrow adds one.
    QQuickItem* slider3 = ui.find("slider3");
    QVERIFY(ui.click(slider3));
    screen->slider3->userMove(1.0f); // back to the start whatever the click hit
    ui.key(Qt::Key_Right);
    ui.key(Qt::Key_Right);
    QCOMPARE(screen->slider3->value(), 3.0f);
    QCOMPARE(ui.text("relSizeLabel3"), QStringLiteral("3"));

    // A click at a position of the track moves the thumb there.
    QQuickItem* slider10 = ui.find("slider10");
    ui.scrollIntoView(slider10);
    const QPointF near = slider10->mapToScene(QPointF(slider10->width() * 0.75, slider10->height() / 2));
    QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, near.toPoint());
    ui.settle();
    const float v = screen->slider10->value();
    QVERIFY2(v > 6.0f && v < 9.5f, qPrintable(QString::number(v)));
    QCOMPARE(ui.text("relSizeLabel10"), QString::number(int(v)));
    ui.screenshot("entry-relative-bottom");

    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.state().relSizeLabels[2], QStringLiteral("3"));
    QCOMPARE(f.state().relSizeSliders[2], QStringLiteral("3.000000"));
    QCOMPARE(f.state().relativeGroupSize, QStringLiteral("Unequal"));
}

void EntryStepsUiTest::smallestGroupSizesTypeAndDismiss() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    auto* screen = push<SorvexSmallestGroupSizeViewController>(f, QStringLiteral("designSmallestGroupSize"));
    checkLayout(ui, {"doneButton", "smallestGroupSizeTextField1", "smallestGroupSizeTextField2",
                     "smallestGroupSizeTextField3", "smallestGroupSizeTextField4"});
    QCOMPARE(accessibleName(ui, "smallestGroupSizeTextField4"), QStringLiteral("Smallest group size 4"));
    QCOMPARE(ui.find("smallestGroupSizeTextField1")->property("inputMethodHints").toInt() & Qt::ImhDigitsOnly,
             int(Qt::ImhDigitsOnly));

    // Ten keys into a field keep nine characters.
    QVERIFY(ui.type("smallestGroupSizeTextField2", "1234567890"));
    QCOMPARE(ui.text("smallestGroupSizeTextField2"), QStringLiteral("123456789"));
    QCOMPARE(screen->smallestGroupSizeTextField2->text(), QStringLiteral("123456789"));
    QVERIFY(screen->smallestGroupSizeTextField2->isFirstResponder());
    ui.screenshot("entry-smallest-typing");
    QVERIFY(ui.click("doneButton"));
    QVERIFY(!screen->smallestGroupSizeTextField2->isFirstResponder());
    QVERIFY(!ui.find("smallestGroupSizeTextField2")->hasActiveFocus());

    // A tap on the background puts the keypad away too.
    QVERIFY(ui.type("smallestGroupSizeTextField1", "25"));
    QVERIFY(screen->smallestGroupSizeTextField1->isFirstResponder());
    QVERIFY(ui.isShown("backgroundButton"));
    QQuickItem* field = ui.find("smallestGroupSizeTextField1");
    const QPointF caption = field->mapToScene(QPointF(-60, field->height() / 2)); // on "Size 1"
    QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, caption.toPoint());
    ui.settle();
    QVERIFY(!screen->smallestGroupSizeTextField1->isFirstResponder());

    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.state().smallestGroupSize, QStringLiteral("25"));
    QCOMPARE(f.state().sampleSizeResult2, QStringLiteral("123456789"));
    QCOMPARE(f.state().smallestGroupSizeStatus, QStringLiteral("Complete"));
}

void EntryStepsUiTest::meansAndVarianceScrollAndType() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    f.state().numberOfGroups = QStringLiteral("10");
    UiDriver& ui = f.ui();
    auto* screen = push<SorvexMeansAndVarianceViewController>(f, QStringLiteral("designMeansAndVariance"));
    QStringList names{"doneButton"};
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("groupLabel%1").arg(i) << QStringLiteral("meanGroup%1").arg(i);
    names << "varianceLabel"
          << "varianceGroup1";
    checkLayout(ui, names);
    QVERIFY(!ui.isShown("varianceGroup2"));
    QCOMPARE(accessibleName(ui, "meanGroup3"), QStringLiteral("Mean of group 3"));
    QCOMPARE(accessibleName(ui, "varianceGroup1"), QStringLiteral("Variance"));
    QVERIFY(ui.find("meanGroup1")->property("inputMethodHints").toInt() & Qt::ImhFormattedNumbersOnly);
    ui.screenshot("entry-means-top");

    for (int i = 1; i <= 10; ++i)
        QVERIFY(ui.type(QStringLiteral("meanGroup%1").arg(i), QString::number(10 + i) + ".5"));
    QVERIFY(ui.type("varianceGroup1", "2.25"));
    ui.screenshot("entry-means-bottom");
    QVERIFY(ui.click("doneButton"));
    QVERIFY(!screen->varianceGroup1->isFirstResponder());

    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.state().meanOfGroups[9], QStringLiteral("20.5"));
    QCOMPARE(f.state().varianceOfGroups[0], QStringLiteral("2.25"));
    QCOMPARE(f.state().meansAndVariance, QStringLiteral("Complete"));
    QCOMPARE(f.state().progressValue, 0.17f);
}

QTEST_MAIN(EntryStepsUiTest)
#include "tst_entry_steps_ui.moc"
