// SPDX-License-Identifier: GPL-3.0-or-later
// The about tab: its scrolling page, the contact button that stays highlighted, the feedback
// e-mail handed to the mail program, and the alert when there is no mail account; through the
// toolkit and through the real QML window.
#include "AppFixture.h"
#include "MailTestSupport.h"
#include "UiDriver.h"

#include "app/Settings.h"
#include "info/SorvexAboutUsViewController.h"

#include "toolkit/AlertView.h"

#include <QAccessible>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

// The mail program for the running test; the earlier setting comes back afterwards.
struct MailProgram {
    explicit MailProgram(const QString& path) : previous(Settings::current().sendmail) {
        Settings::current().sendmail = path;
    }
    ~MailProgram() { Settings::current().sendmail = previous; }
    QString previous;
};

SorvexAboutUsViewController* openAbout(AppFixture& f) {
    f.start();
    f.tabs()->userSelect(2);
    AppFixture::processEvents();
    return qobject_cast<SorvexAboutUsViewController*>(f.tabs()->selectedViewController());
}

} // namespace

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void feedbackEmailContents();
    void pageScrollsWithTheContactButtonHighlighted();
    void noMailAccountShowsTheAlert();
    void contactSendsTheFeedbackEmail();
    void contactButtonThroughTheWindow();
    void pressActionOpensThePageAtItsTop();
};

void AboutTest::feedbackEmailContents() {
    const tk::MailMessage m = feedbackEmail(QStringLiteral("team@example.org"));
    QCOMPARE(m.toRecipients, QStringList{"team@example.org"});
    QCOMPARE(m.subject, QStringLiteral("Enquiry Regarding SORVEX Lite"));
    QCOMPARE(m.body, QStringLiteral(" ")); // one blank, not empty
    QVERIFY(m.bodyIsHTML);
    QVERIFY(m.attachments.isEmpty());
}

void AboutTest::pageScrollsWithTheContactButtonHighlighted() {
    AppFixture f;
    SorvexAboutUsViewController* about = openAbout(f);
    QVERIFY(about);
    QCOMPARE(about->tabBarItem()->title(), QStringLiteral("About"));
    QVERIFY(about->scrollerAboutUs->isScrollEnabled());
    QCOMPARE(about->scrollerAboutUs->contentSize(), QSizeF(320, 700));
    QVERIFY(about->contactButton->isHighlighted());
    QCOMPARE(about->contactButton->title(), QStringLiteral("Contact Us"));
}

void AboutTest::noMailAccountShowsTheAlert() {
    MailProgram none{QString()};
    AppFixture f;
    SorvexAboutUsViewController* about = openAbout(f);
    about->contactButton->setHighlighted(false);
    QVERIFY(about->contactButton->tap());
    const auto alerts = tk::AlertView::visibleAlerts();
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts[0]->title(), QStringLiteral("Error"));
    QCOMPARE(alerts[0]->message(), QStringLiteral("Please Set Up an email accout on your device first."));
    QCOMPARE(alerts[0]->buttonTitles(), QStringList{"OK"});
    QVERIFY(!alerts[0]->delegate());
    QVERIFY(!about->modalViewController());
    QVERIFY(about->contactButton->isHighlighted());
    QVERIFY(alerts[0]->userTap(0));
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
}

void AboutTest::contactSendsTheFeedbackEmail() {
    FakeSendmail program;
    MailProgram p(program.path());
    AppFixture f;
    SorvexAboutUsViewController* about = openAbout(f);
    QVERIFY(about->contactButton->tap());
    QPointer<tk::MailComposeViewController> composer =
        qobject_cast<tk::MailComposeViewController*>(about->modalViewController());
    QVERIFY(composer);
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
    QCOMPARE(composer->mailComposeDelegate(), static_cast<tk::MailComposeViewControllerDelegate*>(about));
    QCOMPARE(composer->toField->text(), Settings::current().feedbackEmail);
    QCOMPARE(composer->subjectField->text(), QStringLiteral("Enquiry Regarding SORVEX Lite"));
    QVERIFY(composer->bodyField->text().trimmed().isEmpty()); // the blank body, ready to be written
    QVERIFY(composer->attachmentTitles().isEmpty());

    about->contactButton->setHighlighted(false); // the closing composer highlights it again
    QSignalSpy closed(about, &tk::ViewController::modalViewControllerChanged);
    QVERIFY(composer->sendButton->tap());
    QVERIFY(closed.wait(10000));
    QVERIFY(!about->modalViewController());
    QVERIFY(about->contactButton->isHighlighted());
    QCOMPARE(program.arguments(), QByteArray("-t\n-i\n"));
    const ParsedMail m = parseMail(program.message());
    QCOMPARE(m.to, QStringList{Settings::current().feedbackEmail});
    QCOMPARE(m.subject, QStringLiteral("Enquiry Regarding SORVEX Lite"));
    QCOMPARE(m.bodyType, QStringLiteral("text/html"));
    QCOMPARE(m.body, QStringLiteral(" "));
    QVERIFY(m.attachments.isEmpty());
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty()); // nothing is shown on success
}

void AboutTest::contactButtonThroughTheWindow() {
    FakeSendmail program;
    MailProgram p(program.path());
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    QVERIFY(ui.click("tabBarButton2"));
    QVERIFY(ui.isShown("SorvexAboutUsViewController"));
    ui.screenshot("about-top");
    QQuickItem* contact = ui.find("contactButton");
    QVERIFY(contact);
    ui.scrollIntoView(contact);
    ui.screenshot("about-bottom");
    QVERIFY(ui.click(contact));
    QVERIFY(ui.isShown("MailComposeViewController"));
    QCOMPARE(ui.text("toField"), Settings::current().feedbackEmail);
    QCOMPARE(ui.text("subjectField"), QStringLiteral("Enquiry Regarding SORVEX Lite"));
    ui.screenshot("about-composer");
    QVERIFY(ui.click("cancelButton"));
    QVERIFY(!ui.isShown("MailComposeViewController"));
    QVERIFY(!program.ran());

    // What the user writes in the body is what is sent: escaped for HTML, its line breaks kept.
    QVERIFY(ui.click(contact));
    QVERIFY(ui.isShown("MailComposeViewController"));
    QVERIFY(ui.click("bodyField"));
    // A long message scrolls within its area and keeps the line being typed in view.
    for (int line = 0; line < 40; ++line) {
        QTest::keyClick(ui.window(), 'x');
        ui.key(Qt::Key_Return);
    }
    ui.settle();
    QQuickItem* body = ui.find("bodyField");
    QQuickItem* area = ui.find("bodyScroll");
    const QRectF cursor = body->property("cursorRectangle").toRectF();
    const QRectF cursorInArea = body->mapRectToItem(area, cursor);
    QVERIFY2(
        cursorInArea.top() >= 0 && cursorInArea.bottom() <= area->height(),
        qPrintable(
            QStringLiteral("cursor at %1 in an area %2 high").arg(cursorInArea.top()).arg(area->height())));
    QVERIFY(body->height() > area->height()); // there is more to scroll to
    ui.screenshot("about-composer-long");
    ui.key(Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("Hello <team> & co,"))
        QTest::keyClick(ui.window(), c.toLatin1());
    ui.key(Qt::Key_Return);
    for (const QChar c : QStringLiteral("the wheel skips a row."))
        QTest::keyClick(ui.window(), c.toLatin1());
    ui.settle();
    QCOMPARE(ui.text("bodyField"), QStringLiteral("Hello <team> & co,\nthe wheel skips a row."));
    ui.screenshot("about-composer-written");
    QVERIFY(ui.click("sendButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!ui.isShown("MailComposeViewController"), 20000);
    const ParsedMail m = parseMail(program.message());
    QCOMPARE(m.bodyType, QStringLiteral("text/html"));
    QCOMPARE(m.body, QStringLiteral("Hello &lt;team&gt; &amp; co,<br>\nthe wheel skips a row."));

    // Without a mail account: the alert, drawn over the page.
    Settings::current().sendmail.clear();
    QVERIFY(ui.click("contactButton"));
    QVERIFY(ui.isShown("alert"));
    QCOMPARE(ui.text("alertMessage"), QStringLiteral("Please Set Up an email accout on your device first."));
    ui.screenshot("about-no-account");
    QVERIFY(ui.click("alertButton0"));
    QVERIFY(!ui.isShown("alert"));
}

// The tab chosen with the Press action of assistive technology, as a screen reader does: the page
// shows from its top, it names Save Files beside the e-mail, and the keyboard focus is on a control
// in view, not on the contact button below the window's edge.
void AboutTest::pressActionOpensThePageAtItsTop() {
    AppFixture f(AppFixture::Drawing::Quick);
    f.start();
    UiDriver& ui = f.ui();
    QQuickItem* tab = ui.find("tabBarButton2");
    QVERIFY(tab);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(tab);
    QVERIFY(iface && iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ui.settle();
    QTRY_VERIFY(ui.isShown("SorvexAboutUsViewController"));
    ui.settle();
    QVERIFY(ui.text("serverLabel").contains(QStringLiteral("Save Files")));
    QQuickItem* focused = ui.window()->activeFocusItem();
    QVERIFY(focused);
    const QRectF inWindow = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
    QVERIFY2(
        QRectF(QPointF(0, 0), ui.window()->size()).contains(inWindow),
        qPrintable(QStringLiteral("%1 has the focus at y %2").arg(focused->objectName()).arg(inWindow.y())));
    QVERIFY(focused->objectName() != QStringLiteral("contactButton"));
    QCOMPARE(ui.find("scrollerAboutUs")->property("contentY").toReal(), 0.0);
}

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
