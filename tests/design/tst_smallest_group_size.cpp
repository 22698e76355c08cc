// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest group size step: the status and progress on leaving for every previous status,
// where the four texts go, and the length rule of the fields.
#include "AppFixture.h"
#include "OverviewSteps.h"

#include "design/SorvexSmallestGroupSizeViewController.h"

#include "toolkit/Storyboard.h"

#include <QTest>

namespace {

SorvexSmallestGroupSizeViewController* open(AppFixture& f) {
    return overviewsteps::push<SorvexSmallestGroupSizeViewController>(
        f, QStringLiteral("designSmallestGroupSize"));
}

using overviewsteps::retype;

// The step's row on the overview (power design).
constexpr int sizeRow = 4;

QString shown(AppFixture& f) {
    return overviewsteps::rowDetail(f, sizeRow) + " " + overviewsteps::overview(f)->progressIndicator->text();
}

} // namespace

class SmallestGroupSizeTest : public QObject {
    Q_OBJECT
private slots:
    void leavingSetsStatusAndProgress_data();
    void leavingSetsStatusAndProgress();
    void revisitsFollowTheStatus();
    void lengthRule_data();
    void lengthRule();
};

void SmallestGroupSizeTest::leavingSetsStatusAndProgress_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QStringList>("stored"); // the four texts when the screen opens
    QTest::addColumn<QStringList>("typed");  // the four texts when it is left
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("shares");

    const QStringList empty{"", "", "", ""};
    QTest::newRow("never visited, all empty") << "" << empty << empty << "Incomplete" << 0;
    QTest::newRow("never visited, only field 3 filled")
        << "" << empty << QStringList{"", "", "25", ""} << "Complete" << 1;
    QTest::newRow("incomplete, all empty") << "Incomplete" << empty << empty << "Incomplete" << 0;
    QTest::newRow("incomplete, one filled")
        << "Incomplete" << empty << QStringList{"40", "", "", ""} << "Complete" << 1;
    QTest::newRow("complete, every field cleared")
        << "Complete" << QStringList{"20", "30", "", "45"} << empty << "Incomplete" << -1;
    QTest::newRow("complete, a value changed") << "Complete" << QStringList{"20", "30", "", ""}
                                               << QStringList{"20", "35", "", "60"} << "Complete" << 0;
    QTest::newRow("complete, left unchanged")
        << "Complete" << QStringList{"", "", "", "7"} << QStringList{"", "", "", "7"} << "Complete" << 0;
    QTest::newRow("texts kept as typed, not checked")
        << "" << empty << QStringList{"007", "", "", "0"} << "Complete" << 1;
}

void SmallestGroupSizeTest::leavingSetsStatusAndProgress() {
    QFETCH(QString, previous);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, typed);
    QFETCH(QString, status);
    QFETCH(int, shares);

    AppFixture f;
    SorvexAppDelegate& s = f.state();
    s.smallestGroupSizesEntered = !previous.isEmpty();
    for (int i = 0; i < 4; ++i)
        s.smallestGroupSizes[size_t(i)] = WrittenNumber::fromText(stored[i]);
    f.start();
    const int before = s.anySmallestGroupSize() ? 17 : 0;
    QCOMPARE(shown(f), previous + QStringLiteral(" %1%  Complete").arg(before));

    auto* screen = open(f);
    QVERIFY(screen);
    const QList<tk::TextField*> fields{screen->sizeFields[0], screen->sizeFields[1], screen->sizeFields[2],
                                       screen->sizeFields[3]};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(fields[i]->text(), stored[i]);
        QCOMPARE(fields[i]->keyboardType(), tk::KeyboardType::NumberPad);
        QVERIFY(retype(fields[i], typed[i]));
    }
    // Nothing is stored while the user edits.
    QCOMPARE(s.smallestGroupSizes[0].text, stored[0]);

    QVERIFY(overviewsteps::back(f));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(s.smallestGroupSizes[size_t(i)].text, typed[i]);
    QCOMPARE(shown(f), status + QStringLiteral(" %1%  Complete").arg(before + 17 * shares));
}

void SmallestGroupSizeTest::revisitsFollowTheStatus() {
    // The share is earned once and given back once, however often the step is visited.
    AppFixture f;
    f.start();
    auto* screen = open(f);
    QCOMPARE(screen->sizeFields[1]->userType(QStringLiteral("18")), 2);
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(shown(f), QString("Complete 17%  Complete"));

    screen = open(f);
    QCOMPARE(screen->sizeFields[1]->text(), QStringLiteral("18"));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(shown(f), QString("Complete 17%  Complete"));

    screen = open(f);
    QVERIFY(retype(screen->sizeFields[1], QString()));
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(shown(f), QString("Incomplete 0%  Complete"));

    open(f);
    QVERIFY(overviewsteps::back(f));
    QCOMPARE(shown(f), QString("Incomplete 0%  Complete"));
}

void SmallestGroupSizeTest::lengthRule_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("after");

    QTest::newRow("ninth character accepted") << "12345678" << 8 << 0 << "9" << true << "123456789";
    QTest::newRow("tenth character refused") << "123456789" << 9 << 0 << "0" << false << "123456789";
    QTest::newRow("tenth character refused at the front")
        << "123456789" << 0 << 0 << "0" << false << "123456789";
    QTest::newRow("paste that would make 10 refused whole")
        << "12345" << 5 << 0 << "67890" << false << "12345";
    QTest::newRow("paste that makes 9 accepted") << "12345" << 5 << 0 << "6789" << true << "123456789";
    QTest::newRow("replacing a selection of equal length")
        << "123456789" << 0 << 3 << "999" << true << "999456789";
    QTest::newRow("replacement growing past 9 refused")
        << "123456789" << 0 << 1 << "12" << false << "123456789";
    QTest::newRow("deleting from a full field") << "123456789" << 8 << 1 << "" << true << "12345678";
    // Only digits: "1,000" or "1.5" would be read by the power service as another number.
    QTest::newRow("typed comma refused") << "1" << 1 << 0 << "," << false << "1";
    QTest::newRow("typed point refused") << "1" << 1 << 0 << "." << false << "1";
    QTest::newRow("typed minus refused") << "" << 0 << 0 << "-" << false << "";
    QTest::newRow("typed letter refused") << "12" << 1 << 0 << "a" << false << "12";
    QTest::newRow("typed blank refused") << "12" << 2 << 0 << " " << false << "12";
    QTest::newRow("other digits than 0 to 9 refused")
        << "" << 0 << 0 << QString(QChar(0x0663)) /* Arabic-Indic three */ << false << "";
    QTest::newRow("paste with another character refused whole") << "" << 0 << 0 << "1e3" << false << "";
    QTest::newRow("paste of digits accepted") << "1" << 1 << 0 << "000" << true << "1000";
}

void SmallestGroupSizeTest::lengthRule() {
    QFETCH(QString, before);
    QFETCH(int, location);
    QFETCH(int, length);
    QFETCH(QString, replacement);
    QFETCH(bool, accepted);
    QFETCH(QString, after);

    AppFixture f;
    f.start();
    f.state().smallestGroupSizes[3] = WrittenNumber::fromText(before);
    auto* screen = open(f);
    QCOMPARE(screen->sizeFields[3]->userReplace(location, length, replacement), accepted);
    QCOMPARE(screen->sizeFields[3]->text(), after);
}

QTEST_MAIN(SmallestGroupSizeTest)
#include "tst_smallest_group_size.moc"
