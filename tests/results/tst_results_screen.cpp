// SPDX-License-Identifier: GPL-3.0-or-later
// The results screen: the texts of its cells, its table (sections, rows, headers, footers, heights,
// labels and the "Save Results" button), and the same screen drawn by the real QML window.
#include "AppFixture.h"
#include "UiDriver.h"

#include "results/ResultCellText.h"
#include "results/SorvexPowerResultViewController.h"

#include "toolkit/Storyboard.h"

#include <QTest>

namespace {

SorvexPowerResultViewController* pushResults(AppFixture& f) {
    auto* vc = tk::Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
                   .instantiateViewControllerWithIdentifier(QStringLiteral("powerResultControllerView"));
    f.designNavigation()->pushViewControllerAnimated(vc, true);
    AppFixture::processEvents();
    return qobject_cast<SorvexPowerResultViewController*>(vc);
}

ResultRecord record(int slot, const WrittenNumber& total, const WrittenNumber& power,
                    const QString& target = QString()) {
    ResultRecord r;
    r.slot = slot;
    r.total = total;
    r.actualPower = power;
    if (!target.isNull()) r.target = WrittenNumber::fromText(target);
    return r;
}

// A calculation solving for power left these slots: two results, two not used.
void powerResults(SorvexAppDelegate& s) {
    s.solvingFor = s.resultsSolvedFor = SolvingFor::Power;
    s.results[0] = record(0, WrittenNumber::fromNumber(57), WrittenNumber::fromText("0.8123456"));
    s.results[1] = record(1, WrittenNumber::fromNumber(1234567), WrittenNumber::fromText("0.9"));
}

tk::Label* label(tk::TableViewCell* cell, const QString& name) {
    return cell ? cell->contentView()->findChild<tk::Label*>(name) : nullptr;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<ResultRecord>)
Q_DECLARE_METATYPE(SolvingFor)

class ResultsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void cellTexts_data();
    void cellTexts();
    void table();
    void cellsReadTheStateOnceAndAreNeverReloaded();
    void saveResultsButton();
    void drawnOffscreen();
};

void ResultsScreenTest::cellTexts_data() {
    QTest::addColumn<SolvingFor>("solvedFor");
    QTest::addColumn<std::optional<ResultRecord>>("result");
    QTest::addColumn<QString>("powerText");
    QTest::addColumn<QString>("sampleSizeText");
    const auto number = WrittenNumber::fromNumber;
    const auto text = WrittenNumber::fromText;
    const SolvingFor power = SolvingFor::Power, sampleSize = SolvingFor::SampleSize;
    const std::optional<ResultRecord> none;

    QTest::newRow("power cut, not rounded")
        << power << std::optional(record(0, number(57), text("0.8123456"))) << "0.812"
        << "57";
    // Six characters are cut like any longer text, and never rounded up to 1.
    QTest::newRow("0.9999 cut, not rounded up")
        << power << std::optional(record(0, number(1234567), text("0.9999"))) << "0.999"
        << "1234567";
    QTest::newRow("five characters stay")
        << power << std::optional(record(0, number(58), text("0.975"))) << "0.975"
        << "58";
    QTest::newRow("short power") << power << std::optional(record(0, text("120"), text("0.9"))) << "0.9"
                                 << "120";
    QTest::newRow("number power, decimal text cut")
        << power << std::optional(record(0, number(5e21), number(0.87654321))) << "0.876"
        << "5e+21";
    QTest::newRow("power slot not used") << power << none << "-"
                                         << "-";
    QTest::newRow("no cut solving for sample size: the nominal power")
        << sampleSize << std::optional(record(0, text("58"), text("0.981"), "0.97512345")) << "0.97512345"
        << "58";
    QTest::newRow("sample size nominal")
        << sampleSize << std::optional(record(0, text("58"), text("0.98"), "0.975")) << "0.975"
        << "58";
    QTest::newRow("sample size slot not used") << sampleSize << none << "-"
                                               << "-";
    QTest::newRow("any text from the service is cut alike")
        << power << std::optional(record(0, text("<i>x</i>"), text("<b>1</b>"))) << "<b>1<"
        << "<i>x</i>";
}

void ResultsScreenTest::cellTexts() {
    QFETCH(SolvingFor, solvedFor);
    QFETCH(std::optional<ResultRecord>, result);
    QFETCH(QString, powerText);
    QFETCH(QString, sampleSizeText);
    QCOMPARE(powerCellText(result, solvedFor), powerText);
    QCOMPARE(sampleSizeCellText(result), sampleSizeText);
}

void ResultsScreenTest::table() {
    AppFixture f;
    f.start();
    powerResults(f.state());
    SorvexPowerResultViewController* vc = pushResults(f);
    QVERIFY(vc);
    QCOMPARE(vc->plan, &f.state());
    QCOMPARE(vc->sectionArray, (QStringList{"ANOVA Results", ""}));
    QCOMPARE(vc->numberOfRows, (QList<int>{5, 1}));

    tk::TableView* table = vc->tableView;
    QCOMPARE(static_cast<tk::View*>(table), vc->view());
    QCOMPARE(table->style(), tk::TableViewStyle::Grouped);
    QCOMPARE(table->numberOfSections(), 2);
    QCOMPARE(table->numberOfRowsInSection(0), 5);
    QCOMPARE(table->numberOfRowsInSection(1), 1);
    QCOMPARE(table->headerTitle(0), std::optional<QString>("ANOVA Results"));
    QCOMPARE(table->headerTitle(1), std::optional<QString>(""));
    QCOMPARE(table->footerTitle(0),
             std::optional<QString>(
                 "Power results computed by the SORVEX power server built into the application."));
    QCOMPARE(table->footerTitle(1), std::optional<QString>("Tap on button for options to save results. "));
    QCOMPARE(table->rowHeight({0, 0}), 45.0);
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(table->rowHeight({0, r}), 40.0);
    QCOMPARE(table->rowHeight({1, 0}), 35.0);

    // The header row.
    tk::TableViewCell* head = table->cellForRowAtIndexPath({0, 0});
    QCOMPARE(head->reuseIdentifier(), QStringLiteral("MyCell"));
    QCOMPARE(head->selectionStyle(), tk::TableViewCellSelectionStyle::None);
    QCOMPARE(head->backgroundColor(), QColor(Qt::lightGray));
    tk::Label* powerTitle = label(head, "powerTitleLabel");
    tk::Label* sizeTitle = label(head, "sampleSizeTitleLabel");
    QVERIFY(powerTitle && sizeTitle);
    QCOMPARE(powerTitle->text(), QStringLiteral("Power"));
    QCOMPARE(sizeTitle->text(), QStringLiteral("Sample Size"));
    QCOMPARE(powerTitle->frame(), QRectF(15, 10, 100, 30));
    QCOMPARE(sizeTitle->frame(), QRectF(150, 10, 130, 30));
    for (tk::Label* l : {powerTitle, sizeTitle}) {
        QVERIFY(l->isBold());
        QCOMPARE(l->fontSize(), 16.0);
        QCOMPARE(l->textAlignment(), tk::TextAlignment::Center);
        QCOMPARE(l->backgroundColor().alpha(), 0);
    }

    // One row per slot: cut powers, totals in full, "-" for slots not used.
    const QStringList powers{"0.812", "0.9", "-", "-"}, sizes{"57", "1234567", "-", "-"};
    for (int r = 1; r <= 4; ++r) {
        tk::TableViewCell* cell = table->cellForRowAtIndexPath({0, r});
        tk::Label* left = label(cell, QStringLiteral("powerResultLabel%1").arg(r));
        tk::Label* right = label(cell, QStringLiteral("sampleSizeResultLabel%1").arg(r));
        QVERIFY(left && right);
        QCOMPARE(left->text(), powers[r - 1]);
        QCOMPARE(right->text(), sizes[r - 1]);
        QCOMPARE(left->frame(), QRectF(15, 5, 100, 25));
        QCOMPARE(right->frame(), QRectF(160, 5, 120, 25));
        for (tk::Label* l : {left, right}) {
            QVERIFY(!l->isBold());
            QCOMPARE(l->fontSize(), 14.0);
            QCOMPARE(l->textAlignment(), tk::TextAlignment::Center);
        }
        QCOMPARE(cell->selectionStyle(), tk::TableViewCellSelectionStyle::None);
    }

    // The product icon, each time the screen is about to appear.
    auto* icon = qobject_cast<tk::ImageView*>(vc->navigationItem()->rightItem());
    QVERIFY(icon);
    QCOMPARE(icon->imageName(), QStringLiteral("SorvexIconNoBG48x48.png"));
}

void ResultsScreenTest::cellsReadTheStateOnceAndAreNeverReloaded() {
    AppFixture f;
    f.start();
    SorvexAppDelegate& s = f.state();
    s.solvingFor = s.resultsSolvedFor = SolvingFor::SampleSize;
    s.results[1] = record(1, WrittenNumber::fromText("44"), WrittenNumber::fromText("0.91"), "0.90");
    s.results[2] = record(2, WrittenNumber::fromText("58"), WrittenNumber::fromText("0.976"), "0.975");
    SorvexPowerResultViewController* vc = pushResults(f);
    tk::TableView* table = vc->tableView;
    const int reloads = table->reloadCount();
    QCOMPARE(label(table->cellForRowAtIndexPath({0, 3}), "powerResultLabel3")->text(),
             QStringLiteral("0.975"));
    QCOMPARE(label(table->cellForRowAtIndexPath({0, 1}), "powerResultLabel1")->text(), QStringLiteral("-"));

    // A reset while the screen is open changes the state, not the table; nor does appearing again.
    s.reset();
    vc->viewWillAppear(false);
    QCOMPARE(table->reloadCount(), reloads);
    QCOMPARE(label(table->cellForRowAtIndexPath({0, 2}), "powerResultLabel2")->text(),
             QStringLiteral("0.90"));
    QCOMPARE(label(table->cellForRowAtIndexPath({0, 2}), "sampleSizeResultLabel2")->text(),
             QStringLiteral("44"));
}

void ResultsScreenTest::saveResultsButton() {
    AppFixture f;
    f.start();
    powerResults(f.state());
    SorvexPowerResultViewController* vc = pushResults(f);
    tk::TableViewCell* cell = vc->tableView->cellForRowAtIndexPath({1, 0});
    auto* button = cell->contentView()->findChild<tk::Button*>("sendEmailButton");
    QVERIFY(button);
    QCOMPARE(vc->saveResultsButton.data(), button);
    QCOMPARE(button->title(), QStringLiteral("Save Results"));
    QVERIFY(button->isBold());
    QCOMPARE(button->fontSize(), 21.0);
    QCOMPARE(button->frame(), QRectF(0, 0, 300, 35));
    QVERIFY(button->isHighlighted());
    QCOMPARE(button->tintColor(), QColor::fromRgbF(0.9f, 0.2f, 0.2f, 1.0f));

    // The action fires on touch down, not on the release.
    int pressed = 0;
    button->addTarget(vc, tk::ControlEvent::TouchDown, [&pressed](tk::Control*) { ++pressed; });
    QVERIFY(button->touchDown());
    QCOMPARE(pressed, 1);
    QVERIFY(button->touchUpInside());
    QCOMPARE(pressed, 1);
    QVERIFY(button->isHighlighted());

    // A second results screen has its own button.
    f.designNavigation()->popViewControllerAnimated(false);
    AppFixture::processEvents();
    SorvexPowerResultViewController* again = pushResults(f);
    QVERIFY(again->saveResultsButton);
    QCOMPARE(again->saveResultsButton->parent()->parent(), again->tableView->cellForRowAtIndexPath({1, 0}));
}

void ResultsScreenTest::drawnOffscreen() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    powerResults(f.state());
    SorvexPowerResultViewController* vc = pushResults(f);
    UiDriver& ui = f.ui();
    ui.settle();
    QTRY_VERIFY(ui.isShown("powerResultControllerView"));
    QTRY_VERIFY(ui.isShown("sendEmailButton"));
    QCOMPARE(ui.text("powerTitleLabel"), QStringLiteral("Power"));
    QCOMPARE(ui.text("sampleSizeTitleLabel"), QStringLiteral("Sample Size"));
    QCOMPARE(ui.text("powerResultLabel1"), QStringLiteral("0.812"));
    QCOMPARE(ui.text("sampleSizeResultLabel2"), QStringLiteral("1234567"));
    QCOMPARE(ui.text("powerResultLabel4"), QStringLiteral("-"));
    QCOMPARE(ui.text("sendEmailButton"), QStringLiteral("Save Results"));

    // Nothing is cut off at the phone's width: every label and the button lie inside the window.
    for (const char* name : {"powerTitleLabel", "sampleSizeTitleLabel", "powerResultLabel1",
                             "sampleSizeResultLabel1", "sendEmailButton"}) {
        QQuickItem* item = ui.find(name);
        QVERIFY2(item, qPrintable(name));
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QVERIFY2(QRectF(0, 0, ui.window()->width(), ui.window()->height()).contains(r), qPrintable(name));
    }
    // The drawn button sends its touch-down action.
    int pressed = 0;
    vc->saveResultsButton->addTarget(vc->saveResultsButton, tk::ControlEvent::TouchDown,
                                     [&pressed](tk::Control*) { ++pressed; });
    QVERIFY(ui.click("sendEmailButton"));
    QCOMPARE(pressed, 1);
    QVERIFY(!ui.screenshot("results-screen").isEmpty());
}

QTEST_MAIN(ResultsScreenTest)
#include "tst_results_screen.moc"
