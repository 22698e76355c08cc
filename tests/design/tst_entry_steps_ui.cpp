// SPDX-License-Identifier: GPL-3.0-or-later
// The four entry steps in the real QML window, offscreen: ticking, sliding, typing, putting the
// keypad away and scrolling, as a person does it.
#include "AppFixture.h"
#include "DesignWindow.h"
#include "UiDriver.h"

#include "design/SorvexMeansAndVarianceViewController.h"
#include "design/SorvexPowerViewController.h"
#include "design/SorvexRelativeSizeViewController.h"
#include "design/SorvexSmallestGroupSizeViewController.h"

#include "toolkit/Storyboard.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <cmath>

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
    void typedCharactersFollowTheKeypad();
    void refusedKeystrokeSaysWhy();
    void thousandsCommaSaysHowItIsRead();
    void completePowerDesignFromTheOverview();
    void completeSampleSizeDesignFromTheOverview();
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
    QVERIFY(screen->powerButtons[1]->isSelected() && screen->powerButtons[3]->isSelected());
    QVERIFY(!screen->powerButtons[0]->isSelected() && !screen->powerButtons[2]->isSelected());
    QCOMPARE(accessibleName(ui, "checkBox2"), QStringLiteral("Nominal power 0.90"));
    ui.screenshot("entry-power-ticked");
    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.state().targets, (std::array<bool, 4>{false, true, false, true}));
    QVERIFY(f.state().targetsEntered);
}

void EntryStepsUiTest::relativeSizesSlide() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    f.state().groupCount = 10;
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
    screen->groupSliders[2]->userMove(1.0f); // back to the start whatever the click hit
    ui.key(Qt::Key_Right);
    ui.key(Qt::Key_Right);
    QCOMPARE(screen->groupSliders[2]->value(), 3.0f);
    QCOMPARE(ui.text("relSizeLabel3"), QStringLiteral("3"));
    // Tab goes on to the next slider, which shows the focus ring that every other control shows.
    ui.key(Qt::Key_Tab);
    QQuickItem* slider4 = ui.find("slider4");
    QVERIFY(slider4->hasActiveFocus());
    auto* ring = slider4->findChild<QQuickItem*>(QStringLiteral("focusRing"));
    QVERIFY(ring && ring->isVisible());
    QVERIFY(!slider3->findChild<QQuickItem*>(QStringLiteral("focusRing"))->isVisible());
    ui.screenshot("entry-relative-focus-ring");

    // A click at a position of the track moves the thumb there.
    QQuickItem* slider10 = ui.find("slider10");
    ui.scrollIntoView(slider10);
    const QPointF near = slider10->mapToScene(QPointF(slider10->width() * 0.75, slider10->height() / 2));
    QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, near.toPoint());
    ui.settle();
    const float v = screen->groupSliders[9]->value();
    QVERIFY2(v > 6.0f && v < 9.5f, qPrintable(QString::number(v)));
    QCOMPARE(v, std::round(v)); // on a whole number
    QCOMPARE(ui.text("relSizeLabel10"), QString::number(int(v)));
    ui.screenshot("entry-relative-bottom");

    // A drag of the handle ends on a whole number, under the label that says it.
    QQuickItem* slider9 = ui.find("slider9");
    ui.scrollIntoView(slider9);
    QQuickItem* handle = slider9->property("handle").value<QQuickItem*>();
    QVERIFY(handle);
    const QPointF grip = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2));
    const qreal track = slider9->width() - handle->width();
    QTest::mousePress(ui.window(), Qt::LeftButton, Qt::NoModifier, grip.toPoint());
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(ui.window(), (grip + QPointF(track * 0.043 * step, 0)).toPoint());
    QTest::mouseRelease(ui.window(), Qt::LeftButton, Qt::NoModifier,
                        (grip + QPointF(track * 0.43, 0)).toPoint());
    ui.settle();
    const float dragged = screen->groupSliders[8]->value();
    QVERIFY2(dragged > 3.0f && dragged < 6.0f, qPrintable(QString::number(dragged)));
    QCOMPARE(dragged, std::round(dragged));
    QCOMPARE(ui.text("relSizeLabel9"), QString::number(int(dragged)));
    QCOMPARE(slider9->property("value").toReal(), qreal(dragged)); // the handle stands on it too

    // A value set through the accessibility interface moves the label and the design as well.
    QQuickItem* slider8 = ui.find("slider8");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(slider8);
    QVERIFY(iface && iface->valueInterface());
    QCOMPARE(iface->valueInterface()->minimumValue().toDouble(), 1.0);
    QCOMPARE(iface->valueInterface()->maximumValue().toDouble(), 10.0);
    iface->valueInterface()->setCurrentValue(4.4);
    ui.settle();
    QCOMPARE(screen->groupSliders[7]->value(), 4.0f);
    QCOMPARE(ui.text("relSizeLabel8"), QStringLiteral("4"));
    QCOMPARE(slider8->property("value").toReal(), 4.0);

    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.state().relativeSizes[2], 3);
    QCOMPARE(f.state().relativeSizes[8], int(dragged));
    QCOMPARE(f.state().relativeSizes[7], 4);
    QCOMPARE(f.state().relativeSizesSummary(), QStringLiteral("Unequal"));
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
    QCOMPARE(screen->sizeFields[1]->text(), QStringLiteral("123456789"));
    QVERIFY(screen->sizeFields[1]->isFirstResponder());
    ui.screenshot("entry-smallest-typing");
    QVERIFY(ui.click("doneButton"));
    QVERIFY(!screen->sizeFields[1]->isFirstResponder());
    QVERIFY(!ui.find("smallestGroupSizeTextField2")->hasActiveFocus());

    // A tap on the background puts the keypad away too.
    QVERIFY(ui.type("smallestGroupSizeTextField1", "25"));
    QVERIFY(screen->sizeFields[0]->isFirstResponder());
    QVERIFY(ui.isShown("backgroundButton"));
    QQuickItem* field = ui.find("smallestGroupSizeTextField1");
    const QPointF caption = field->mapToScene(QPointF(-60, field->height() / 2)); // on "Size 1"
    QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, caption.toPoint());
    ui.settle();
    QVERIFY(!screen->sizeFields[0]->isFirstResponder());

    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.state().smallestGroupSizes[0].text, QStringLiteral("25"));
    QCOMPARE(f.state().smallestGroupSizes[1].text, QStringLiteral("123456789"));
    QVERIFY(f.state().smallestGroupSizesEntered);
}

void EntryStepsUiTest::meansAndVarianceScrollAndType() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    f.state().groupCount = 10;
    UiDriver& ui = f.ui();
    auto* screen = push<SorvexMeansAndVarianceViewController>(f, QStringLiteral("designMeansAndVariance"));
    // Done stays above the scrolling page; the fields scroll under it.
    QVERIFY(whollyVisible(ui, ui.find("doneButton")));
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("groupLabel%1").arg(i) << QStringLiteral("meanGroup%1").arg(i);
    names << "varianceLabel"
          << "varianceGroup1";
    checkLayout(ui, names);
    QCOMPARE(accessibleName(ui, "meanGroup3"), QStringLiteral("Mean of group 3"));
    QCOMPARE(accessibleName(ui, "varianceGroup1"), QStringLiteral("Variance"));
    QVERIFY(ui.find("meanGroup1")->property("inputMethodHints").toInt() & Qt::ImhFormattedNumbersOnly);
    ui.screenshot("entry-means-top");

    for (int i = 1; i <= 10; ++i)
        QVERIFY(ui.type(QStringLiteral("meanGroup%1").arg(i), QString::number(10 + i) + ".5"));
    QVERIFY(ui.type("varianceGroup1", "2.25"));
    ui.screenshot("entry-means-bottom");
    // Return in the last field puts the keypad away and leaves the variance just typed in view,
    // with the keyboard on the Done button, also in view.
    ui.key(Qt::Key_Return);
    ui.settle();
    QVERIFY(!screen->varianceGroup1->isFirstResponder());
    QVERIFY(ui.find("doneButton")->hasActiveFocus());
    QVERIFY(whollyVisible(ui, ui.find("varianceGroup1")));
    QVERIFY(whollyVisible(ui, ui.find("doneButton")));
    ui.screenshot("entry-means-after-return");
    QVERIFY(ui.click("doneButton"));
    QVERIFY(!screen->varianceGroup1->isFirstResponder());

    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.state().means[9].text, QStringLiteral("20.5"));
    QCOMPARE(f.state().variance.text, QStringLiteral("2.25"));
    QVERIFY(f.state().meansAndVarianceComplete());
}

// Keys a desktop keyboard offers that the fields' keypads do not: each field keeps the characters
// of its keypad only, whatever is typed, and a paste holding others is refused whole.
void EntryStepsUiTest::typedCharactersFollowTheKeypad() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    f.state().groupCount = 3;
    UiDriver& ui = f.ui();
    auto* sizes = push<SorvexSmallestGroupSizeViewController>(f, QStringLiteral("designSmallestGroupSize"));
    QVERIFY(ui.type("smallestGroupSizeTextField1", "1,000")); // meant as a thousand
    QVERIFY(ui.type("smallestGroupSizeTextField2", "abc"));
    QVERIFY(ui.type("smallestGroupSizeTextField3", "1,5x"));
    QVERIFY(ui.type("smallestGroupSizeTextField4", "-4"));
    QCOMPARE(ui.text("smallestGroupSizeTextField1"), QStringLiteral("1000"));
    QCOMPARE(ui.text("smallestGroupSizeTextField2"), QString());
    QCOMPARE(ui.text("smallestGroupSizeTextField3"), QStringLiteral("15"));
    QCOMPARE(ui.text("smallestGroupSizeTextField4"), QStringLiteral("4"));
    QCOMPARE(sizes->sizeFields[0]->text(), QStringLiteral("1000"));
    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.state().smallestGroupSizes[0].text, QStringLiteral("1000"));
    QCOMPARE(f.state().smallestGroupSizes[1].text, QString());
    QCOMPARE(f.state().smallestGroupSizes[2].text, QStringLiteral("15"));
    QCOMPARE(f.state().smallestGroupSizes[3].text, QStringLiteral("4"));

    push<SorvexMeansAndVarianceViewController>(f, QStringLiteral("designMeansAndVariance"));
    QVERIFY(ui.type("meanGroup1", "1,000"));
    QVERIFY(ui.type("meanGroup2", "abc"));
    QVERIFY(ui.type("meanGroup3", "1,5x"));
    QVERIFY(ui.type("varianceGroup1", "-4"));
    QCOMPARE(ui.text("meanGroup1"), QStringLiteral("1,000"));
    QCOMPARE(ui.text("meanGroup2"), QString());
    QCOMPARE(ui.text("meanGroup3"), QStringLiteral("1,5"));
    QCOMPARE(ui.text("varianceGroup1"), QStringLiteral("4")); // a variance cannot be negative
    // A mean may be negative; a second separator is refused.
    QVERIFY(ui.type("meanGroup2", "-4.2.5"));
    QCOMPARE(ui.text("meanGroup2"), QStringLiteral("-4.25"));
    ui.screenshot("entry-keypad-characters");

    // Pasting with the keyboard: a text with a character of another keypad is refused whole.
    QGuiApplication::clipboard()->setText(QStringLiteral("2,5x"));
    QVERIFY(ui.click("meanGroup1"));
    ui.key(Qt::Key_A, Qt::ControlModifier);
    ui.key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ui.text("meanGroup1"), QStringLiteral("1,000"));
    QGuiApplication::clipboard()->setText(QStringLiteral("-2,5"));
    ui.key(Qt::Key_A, Qt::ControlModifier);
    ui.key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ui.text("meanGroup1"), QStringLiteral("-2,5"));

    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.state().means[0].text, QStringLiteral("-2,5"));
    QCOMPARE(f.state().means[0].value, -2.5);
    QCOMPARE(f.state().means[1].text, QStringLiteral("-4.25"));
    QCOMPARE(f.state().means[2].text, QStringLiteral("1,5"));
    QCOMPARE(f.state().variance.text, QStringLiteral("4"));
}

// A refused keystroke is seen and heard: the reason under the field for six seconds on the toolkit clock, as
// a notification and as the field's description; and under each size what it gives the groups.
void EntryStepsUiTest::refusedKeystrokeSaysWhy() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    f.state().groupCount = 2;
    f.state().relativeSizes[0] = 2;
    f.state().relativeSizes[1] = 3;
    f.state().relativeSizesEntered = true;
    UiDriver& ui = f.ui();
    push<SorvexSmallestGroupSizeViewController>(f, QStringLiteral("designSmallestGroupSize"));
    const auto hintShown = [&ui](const QString& name) {
        QQuickItem* item = ui.find(name);
        return item != nullptr; // the driver finds shown items only
    };
    QVERIFY(!hintShown("sizeHint1"));
    QVERIFY(!ui.find("groupSizesLine1"));
    QVERIFY(ui.type("smallestGroupSizeTextField1", "12.5"));
    QCOMPARE(ui.text("smallestGroupSizeTextField1"), QStringLiteral("125"));
    QVERIFY(hintShown("sizeHint1"));
    QCOMPARE(ui.text("sizeHint1"), QStringLiteral("Group sizes are whole numbers."));
    QCOMPARE(accessibleName(ui, "sizeHint1"), QStringLiteral("Group sizes are whole numbers."));
    QAccessibleInterface* hint = QAccessible::queryAccessibleInterface(ui.find("sizeHint1"));
    QVERIFY(hint && hint->role() == QAccessible::Notification);
    QAccessibleInterface* field =
        QAccessible::queryAccessibleInterface(ui.find("smallestGroupSizeTextField1"));
    QCOMPARE(field->text(QAccessible::Description), QStringLiteral("Group sizes are whole numbers."));
    // What the size gives the groups of relative sizes 2 and 3, under the field as it is typed.
    QCOMPARE(ui.text("groupSizesLine1"), QStringLiteral("groups of 250 and 375, N = 625"));
    QVERIFY(ui.type("smallestGroupSizeTextField3", "10"));
    QCOMPARE(ui.text("groupSizesLine3"), QStringLiteral("groups of 20 and 30, N = 50"));
    QVERIFY(!hintShown("sizeHint3"));
    ui.screenshot("entry-refused-keystroke");
    f.clock().advance(5900);
    QVERIFY(hintShown("sizeHint1"));
    f.clock().advance(200);
    ui.settle();
    QVERIFY(!hintShown("sizeHint1"));
    QCOMPARE(field->text(QAccessible::Description), QStringLiteral("groups of 250 and 375, N = 625"));
    QVERIFY(ui.click("backButton"));

    push<SorvexMeansAndVarianceViewController>(f, QStringLiteral("designMeansAndVariance"));
    QVERIFY(ui.type("meanGroup1", "--"));
    QCOMPARE(ui.text("meanHint1"), QStringLiteral("A minus sign goes only at the start of a mean."));
    QVERIFY(ui.type("meanGroup1", "1.2.3"));
    QCOMPARE(ui.text("meanGroup1"), QStringLiteral("-1.23"));
    QCOMPARE(ui.text("meanHint1"), QStringLiteral("A mean has at most one decimal point."));
    QVERIFY(hintShown("meanHint1"));
    // A minus in front is a mean's own: nothing refused, nothing said.
    QVERIFY(ui.type("meanGroup2", "-4"));
    QCOMPARE(ui.text("meanGroup2"), QStringLiteral("-4"));
    QVERIFY(!hintShown("meanHint2"));
    QVERIFY(ui.type("varianceGroup1", "-4"));
    QCOMPARE(ui.text("varianceGroup1"), QStringLiteral("4"));
    QVERIFY(!hintShown("meanHint1")); // one hint at a time, under the field just typed in
    QVERIFY(hintShown("varianceHint"));
    QCOMPARE(ui.text("varianceHint"), QStringLiteral("A variance is above 0: it takes no minus sign."));
    ui.screenshot("entry-refused-variance");
    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.state().means[0].text, QStringLiteral("-1.23"));
}

// The comma is the decimal mark: "1,000" is told it reads as 1.000 while it stays typed, "1,5" says nothing,
// and what is kept and sent is the text as typed.
void EntryStepsUiTest::thousandsCommaSaysHowItIsRead() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    f.state().groupCount = 2;
    UiDriver& ui = f.ui();
    push<SorvexMeansAndVarianceViewController>(f, QStringLiteral("designMeansAndVariance"));
    const QString thousand = QStringLiteral("Read as 1.000 — type 1000 for a thousand");
    QVERIFY(ui.type("meanGroup1", "1,000"));
    QVERIFY(ui.type("meanGroup2", "1,5"));
    QVERIFY(ui.type("varianceGroup1", "1,000"));
    QCOMPARE(ui.text("meanHint1"), thousand);
    QCOMPARE(ui.text("varianceHint"), thousand);
    QVERIFY(!ui.find("meanHint2"));
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(ui.find("meanGroup1"));
    QCOMPARE(field->text(QAccessible::Description), thousand);
    ui.screenshot("entry-thousands-comma");
    // Not a hint that times out: it stays while the text does, and goes with the comma.
    f.clock().advance(10000);
    ui.settle();
    QCOMPARE(ui.text("meanHint1"), thousand);
    QVERIFY(ui.click("varianceGroup1"));
    ui.key(Qt::Key_End);
    ui.key(Qt::Key_Backspace);
    ui.settle();
    QVERIFY(!ui.find("varianceHint"));
    QVERIFY(ui.click("backButton"));
    QCOMPARE(f.state().means[0].text, QStringLiteral("1,000"));
    QCOMPARE(f.state().means[0].value, std::optional<double>(1.0));
    QCOMPARE(f.state().variance.text, QStringLiteral("1,00"));
}

void EntryStepsUiTest::completePowerDesignFromTheOverview() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    QVERIFY(ui.isShown("SorvexDesignViewController"));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("0%  Complete"));

    QVERIFY(openRow(ui, 0, "designSolvingForViewController"));
    QVERIFY(ui.click("segmentSegment0"));
    QVERIFY(back(ui));
    QCOMPARE(f.state().solvingFor, SolvingFor::Power);

    QVERIFY(openRow(ui, 1, "designTypeIErrorRate"));
    QVERIFY(back(ui));
    QVERIFY(!f.state().alpha.isEmpty());

    QVERIFY(openRow(ui, 2, "designNumberOfGroups"));
    QVERIFY(ui.click("numberOfGroupsPickerComponent0Row1"));
    QVERIFY(back(ui));
    QCOMPARE(f.state().groupCount, 3);

    QVERIFY(openRow(ui, 3, "relativeSizeViewController"));
    QVERIFY(!ui.isShown("slider4"));
    QVERIFY(ui.click("slider2"));
    auto* relative = f.designTopAs<SorvexRelativeSizeViewController>();
    QVERIFY(relative);
    relative->groupSliders[1]->userMove(1.0f);
    ui.key(Qt::Key_Right);
    QCOMPARE(ui.text("relSizeLabel2"), QStringLiteral("2"));
    QVERIFY(back(ui));
    QCOMPARE(f.state().relativeSizesSummary(), QStringLiteral("Unequal"));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("68%  Complete"));

    QVERIFY(openRow(ui, 4, "designSmallestGroupSize"));
    QVERIFY(ui.type("smallestGroupSizeTextField1", "20"));
    QVERIFY(ui.type("smallestGroupSizeTextField2", "35"));
    QVERIFY(ui.click("doneButton"));
    QVERIFY(back(ui));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("85%  Complete"));
    QVERIFY(!ui.isShown("calculateButton"));

    QVERIFY(openRow(ui, 5, "designMeansAndVariance"));
    QVERIFY(!ui.isShown("meanGroup4"));
    QVERIFY(ui.type("meanGroup1", "10"));
    QVERIFY(ui.type("meanGroup2", "12.5"));
    QVERIFY(ui.type("meanGroup3", "15"));
    QVERIFY(ui.type("varianceGroup1", "16"));
    QVERIFY(ui.click("doneButton"));
    QVERIFY(back(ui));

    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("100%  Complete"));
    QVERIFY(ui.isShown("calculateButton"));
    QCOMPARE(ui.text("designTableCell0_4Detail"), QStringLiteral("Complete"));
    QCOMPARE(ui.text("designTableCell0_5Detail"), QStringLiteral("Complete"));
    ui.screenshot("entry-overview-power-complete");
}

void EntryStepsUiTest::completeSampleSizeDesignFromTheOverview() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();

    QVERIFY(openRow(ui, 0, "designSolvingForViewController"));
    QVERIFY(ui.click("segmentSegment1"));
    QVERIFY(back(ui));
    QCOMPARE(f.state().solvingFor, SolvingFor::SampleSize);
    QCOMPARE(ui.text("designTableCell0_1Title"), QStringLiteral("Power"));

    QVERIFY(openRow(ui, 1, "powerViewController"));
    QVERIFY(ui.click("checkBox1"));
    QVERIFY(ui.click("checkBox3"));
    QVERIFY(back(ui));
    QCOMPARE(ui.text("designTableCell0_1Detail"), QStringLiteral("Complete"));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("34%  Complete"));

    QVERIFY(openRow(ui, 2, "designTypeIErrorRate"));
    QVERIFY(back(ui));
    QVERIFY(openRow(ui, 3, "designNumberOfGroups"));
    QVERIFY(ui.click("numberOfGroupsPickerComponent0Row0"));
    QVERIFY(back(ui));
    QCOMPARE(f.state().groupCount, 2);

    QVERIFY(openRow(ui, 4, "relativeSizeViewController"));
    QVERIFY(ui.isShown("slider2") && !ui.isShown("slider3"));
    QVERIFY(back(ui));
    QCOMPARE(f.state().relativeSizesSummary(), QStringLiteral("Equal"));

    QVERIFY(openRow(ui, 5, "designMeansAndVariance"));
    QVERIFY(ui.type("meanGroup1", "5"));
    QVERIFY(ui.type("meanGroup2", "7"));
    QVERIFY(ui.type("varianceGroup1", "4"));
    QVERIFY(back(ui));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("100%  Complete"));
    QVERIFY(ui.isShown("calculateButton"));
    ui.screenshot("entry-overview-sample-size-complete");

    // Switching to power and back keeps the ticked boxes and the step's status.
    QVERIFY(openRow(ui, 0, "designSolvingForViewController"));
    QVERIFY(ui.click("segmentSegment0"));
    QVERIFY(back(ui));
    QCOMPARE(ui.text("designTableCell0_1Title"), QStringLiteral("Type I Error"));
    QVERIFY(openRow(ui, 0, "designSolvingForViewController"));
    QVERIFY(ui.click("segmentSegment1"));
    QVERIFY(back(ui));
    QCOMPARE(ui.text("designTableCell0_1Detail"), QStringLiteral("Complete"));
    QVERIFY(openRow(ui, 1, "powerViewController"));
    auto* power = f.designTopAs<SorvexPowerViewController>();
    QVERIFY(power);
    QVERIFY(power->powerButtons[0]->isSelected() && power->powerButtons[2]->isSelected());
    QVERIFY(!power->powerButtons[1]->isSelected() && !power->powerButtons[3]->isSelected());
    QVERIFY(back(ui));
    QCOMPARE(ui.text("designTableCell0_1Detail"), QStringLiteral("Complete"));
    QCOMPARE(ui.text("progressIndicator"), QStringLiteral("100%  Complete"));
}

QTEST_MAIN(EntryStepsUiTest)
#include "tst_entry_steps_ui.moc"
