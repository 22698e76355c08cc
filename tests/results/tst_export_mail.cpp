// SPDX-License-Identifier: GPL-3.0-or-later
// The device's mail: MIME messages built and read back, and the mail composer handing them to the
// mail program (a recording stand-in) with its fixed arguments; what the delegate learns when the
// message goes out, is cancelled or fails.
#include "AppFixture.h"
#include "MailTestSupport.h"

#include "app/Settings.h"

#include "toolkit/AlertView.h"
#include "toolkit/MailComposeViewController.h"
#include "toolkit/MailDelivery.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Each finish is recorded first, then the composer is dismissed through the controller that
// presented it, and done() is emitted last. A test that waits on done() therefore finds the result
// stored and the dismissal already requested.
class Recorder : public QObject, public tk::MailComposeViewControllerDelegate {
    Q_OBJECT
public:
    // A list and not a single value, so that a result reported twice would fail the comparisons
    // with a list of one.
    QList<tk::MailComposeResult> results;
    QString error;
    void mailComposeControllerDidFinishWithResultError(tk::MailComposeViewController* c,
                                                       tk::MailComposeResult r, const QString& e) override {
        results << r;
        error = e;
        // The delegate has to close the composer. Without this call it would stay the presenter's
        // modal controller, and the checks that it is gone would fail.
        c->presentingViewController()->dismissModalViewControllerAnimated(true);
        emit done();
    }
signals:
    void done();
};

// Attachment data that is hard to carry through mail: all 256 byte values, then lone dots on a
// line, mixed line ends, and a line beginning with "From " after an empty one. Mail programs
// traditionally give the dot and "From " lines a meaning of their own.
QByteArray everyByte() {
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    // The tail is 23 bytes long, so the whole is 256 + 23 = 279 bytes, the size the composer's
    // attachment title is checked against.
    return b + QByteArray("\r\n.\r\n.\n\nFrom the start\n");
}

// The mail program for the running test; the earlier setting comes back afterwards.
struct MailProgram {
    // The initializer list runs before the body, so previous holds the old path before it is
    // overwritten.
    explicit MailProgram(const QString& path) : previous(Settings::current().sendmail) {
        Settings::current().sendmail = path;
    }
    ~MailProgram() { Settings::current().sendmail = previous; }
    QString previous;
};

} // namespace

class ExportMailTest : public QObject {
    Q_OBJECT
private slots:
    void mimeMessageReadsBack_data();
    void mimeMessageReadsBack();
    void mimeMessageRefusesWhatIsNoAddress_data();
    void mimeMessageRefusesWhatIsNoAddress();
    void canSendMailFollowsTheMailProgram();
    void sendWaitsForARecipient();
    void sendHandsTheMessageToTheMailProgram();
    void failuresReachTheDelegate_data();
    void failuresReachTheDelegate();
    void cancelSendsNothing();

private:
    // An application with the composer already open over the top design screen, filled in except
    // for a usable recipient. The fixture is the first member, so it is built before the recorder
    // and the composer and destroyed after them.
    struct Shown {
        AppFixture f;
        Recorder recorder;
        // A QPointer turns null once the composer is destroyed, which is how the tests see that it
        // is really gone and not just hidden.
        QPointer<tk::MailComposeViewController> composer;
        tk::ViewController* presenter = nullptr;
        Shown() {
            // The application has to be started first, because designTop() supplies the screen
            // that presents the composer.
            f.start();
            presenter = f.designTop();
            composer = new tk::MailComposeViewController;
            composer->setMailComposeDelegate(&recorder);
            composer->setSubject(QStringLiteral("Results"));
            composer->setMessageBodyIsHTML(QStringLiteral("<p>Hello</p>"), true);
            composer->addAttachmentDataMimeTypeFileName(
                everyByte(), QStringLiteral("application/octet-stream"), QStringLiteral("data.bin"));
            // A list with one empty entry, not an empty list. The field then reads as empty, and
            // Send stays off until an address is typed.
            composer->setToRecipients({QString()});
            presenter->presentModalViewControllerAnimated(composer, true);
        }
    };
};

void ExportMailTest::mimeMessageReadsBack_data() {
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("html");
    QTest::newRow("html body, blank only") << QStringList{"a@example.org"} << "Enquiry"
                                           << " " << true;
    // The second address has blanks around it, and the body has a line holding only a dot. Neither
    // may stop the message or cut it short.
    QTest::newRow("plain body over lines, two recipients")
        << QStringList{"a@example.org", " b@example.net "} << "Two"
        << "line one\nline two\n.\nend" << false;
    QTest::newRow("text beyond ASCII")
        << QStringList{"r@example.org"} << QString::fromUtf8("Résultats – α = 0.05")
        << QString::fromUtf8("<b>Grüße</b> ≥ 0.8") << true;
    // The text after the line break looks like a header of its own. It has to come back as part of
    // the subject, not as a Bcc line.
    QTest::newRow("line breaks in the subject stay in the subject")
        << QStringList{"a@example.org"} << "one\r\nBcc: x@example.org"
        << "x" << false;
}

void ExportMailTest::mimeMessageReadsBack() {
    QFETCH(QStringList, to);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(bool, html);
    tk::MailMessage m{to, subject, body, html, {}};
    m.attachments = {{everyByte(), "application/octet-stream", "data.bin"},
                     {QByteArray("{\"a\":1}"), "application/json", QString::fromUtf8("Entwurf ä.json")}};
    QString error;
    const QByteArray raw = tk::mimeMessage(m, &error);
    QVERIFY2(!raw.isEmpty(), qPrintable(error));
    const ParsedMail p = parseMail(raw);
    // Compared with recipients() and not with the raw list, since one row has an address with
    // blanks around it.
    QCOMPARE(p.to, m.recipients());
    QCOMPARE(p.subject, QString(subject).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    QVERIFY(!raw.contains("\nBcc:"));
    QCOMPARE(p.bodyType, html ? QStringLiteral("text/html") : QStringLiteral("text/plain"));
    QCOMPARE(p.body, body);
    QCOMPARE(p.attachments.size(), 2);
    QCOMPARE(p.attachments[0].fileName, QStringLiteral("data.bin"));
    QCOMPARE(p.attachments[0].mimeType, QStringLiteral("application/octet-stream"));
    QCOMPARE(p.attachments[0].data, everyByte());
    QCOMPARE(p.attachments[1].fileName, QString::fromUtf8("Entwurf ä.json"));
    QCOMPARE(p.attachments[1].mimeType, QStringLiteral("application/json"));
    QCOMPARE(p.attachments[1].data, QByteArray("{\"a\":1}"));
}

// Each row must be refused as a whole. The last two do contain an at sign, so looking for that
// sign alone would not be enough: one carries a second header line, the other starts with a dash
// as a command-line option does.
void ExportMailTest::mimeMessageRefusesWhatIsNoAddress_data() {
    QTest::addColumn<QStringList>("to");
    QTest::newRow("no recipient") << QStringList{};
    QTest::newRow("one empty entry") << QStringList{QString()};
    QTest::newRow("no at sign") << QStringList{"someone"};
    QTest::newRow("a blank inside") << QStringList{"some one@example.org"};
    QTest::newRow("a header smuggled in") << QStringList{"a@example.org\r\nBcc: b@example.org"};
    QTest::newRow("an option for the mail program") << QStringList{"-oQ/tmp/x@example.org>"};
}

void ExportMailTest::mimeMessageRefusesWhatIsNoAddress() {
    QFETCH(QStringList, to);
    QString error;
    // A refusal shows in two ways, an empty result and a filled error text, and a caller may rely
    // on either.
    QVERIFY(tk::mimeMessage(tk::MailMessage{to, "s", "b", false, {}}, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void ExportMailTest::canSendMailFollowsTheMailProgram() {
    FakeSendmail program;
    QTemporaryDir dir;
    QFile plain(dir.filePath("not-a-program"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    AppFixture f; // the settings name the mail program
    {
        // The braces end the guard's life here, so the earlier setting is back before the loop
        // puts in its own paths.
        MailProgram p(program.path());
        QVERIFY(tk::MailComposeViewController::canSendMail());
    }
    // Four settings that must not count as a mail program: nothing set, a path where no file
    // exists, an existing file that is not executable, and a bare name without a folder.
    for (const QString& path :
         {QString(), dir.filePath("missing"), plain.fileName(), QStringLiteral("sendmail")}) {
        MailProgram p(path);
        QVERIFY2(!tk::MailComposeViewController::canSendMail(), qPrintable(path));
    }
}

void ExportMailTest::sendWaitsForARecipient() {
    Shown s;
    tk::MailComposeViewController* c = s.composer;
    QCOMPARE(s.presenter->modalViewController(), c);
    QVERIFY(c->isViewLoaded());
    QCOMPARE(c->toField->text(), QString());
    QCOMPARE(c->subjectField->text(), QStringLiteral("Results"));
    QCOMPARE(c->bodyField->text(), QStringLiteral("Hello")); // the HTML body as it reads
    QCOMPARE(c->attachmentTitles(), QStringList{QStringLiteral("data.bin (279 bytes)")});
    QVERIFY(!c->sendButton->isInteractive());
    // tap() returns false on a button that is not interactive, so nothing is sent by it.
    QVERIFY(!c->sendButton->tap());

    c->toField->userType(QStringLiteral("someone"));
    QVERIFY(!c->sendButton->isInteractive());
    c->toField->userType(QStringLiteral("@example.org; other@example.net"));
    QVERIFY(c->sendButton->isInteractive());
    QCOMPARE(c->message().recipients(), (QStringList{"someone@example.org", "other@example.net"}));
    // One entry that is no address is enough to turn Send off again, although the two before it
    // are good.
    c->toField->userType(QStringLiteral(", x y"));
    QVERIFY(!c->sendButton->isInteractive());
    QVERIFY(s.recorder.results.isEmpty());
}

void ExportMailTest::sendHandsTheMessageToTheMailProgram() {
    FakeSendmail program;
    MailProgram p(program.path());
    Shown s;
    tk::MailComposeViewController* c = s.composer;
    c->toField->userType(QStringLiteral("someone@example.org"));
    c->subjectField->userReplace(0, int(c->subjectField->text().size()), QStringLiteral("Edited subject"));
    // The spy is made before the tap, so that no emission can be missed.
    QSignalSpy done(&s.recorder, &Recorder::done);
    QVERIFY(c->sendButton->tap());
    // Sending goes on after tap() has returned. Until the mail program ends, the composer says so
    // and Cancel is off.
    QVERIFY(c->isSending());
    QCOMPARE(c->statusLabel->text(), QStringLiteral("Sending..."));
    QVERIFY(!c->cancelButton->isInteractive());
    QVERIFY(done.wait(10000));

    QCOMPARE(s.recorder.results, QList<tk::MailComposeResult>{tk::MailComposeResult::Sent});
    QCOMPARE(s.recorder.error, QString());
    // With -t the program takes the recipients from the message's own headers, so the typed
    // address is not on the command line. With -i a line with only a dot does not end the message.
    QCOMPARE(program.arguments(), QByteArray("-t\n-i\n"));
    const QByteArray raw = program.message();
    // The attachment itself contains carriage returns, so their absence here also shows that it
    // travels encoded.
    QVERIFY(!raw.contains('\r')); // local line ends
    const ParsedMail m = parseMail(raw);
    QCOMPARE(m.to, QStringList{"someone@example.org"});
    QCOMPARE(m.subject, QStringLiteral("Edited subject"));
    // The field shows "Hello", but a body the user has not touched goes out as the HTML it was set
    // with.
    QCOMPARE(m.body, QStringLiteral("<p>Hello</p>"));
    QCOMPARE(m.attachments.size(), 1);
    QCOMPARE(m.attachments[0].data, everyByte());
    // Pending events are run first, because the next check wants the composer destroyed and not
    // merely dismissed.
    AppFixture::processEvents();
    QVERIFY(!s.composer);
    QVERIFY(!s.presenter->modalViewController());
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
}

void ExportMailTest::failuresReachTheDelegate_data() {
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<qint64>("advanceMs");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the program refuses the message")
        << 75 << "echo 'queue directory not writable' >&2" << true << qint64(0)
        << "exit status 75: queue directory not writable";
    QTest::newRow("the program is gone") << 0 << "" << false << qint64(0) << "cannot be run";
    // The program sleeps for 30 real seconds, longer than the 10 the test would wait, while the
    // limit of 60 seconds is passed on the fixture's clock. The exec makes sleep take the place of
    // the shell instead of running as its child.
    QTest::newRow("the program does not finish")
        << 0 << "exec sleep 30" << true << qint64(tk::MailDelivery::timeLimitSeconds * 1000)
        << "did not finish in 60 seconds";
}

void ExportMailTest::failuresReachTheDelegate() {
    QFETCH(int, exitStatus);
    QFETCH(QString, before);
    QFETCH(bool, installed);
    QFETCH(qint64, advanceMs);
    QFETCH(QString, reason);
    FakeSendmail program(exitStatus, before);
    // The composer is opened directly, without asking canSendMail(), so a missing program comes to
    // light only when sending.
    MailProgram p(installed ? program.path() : program.path() + QStringLiteral(".gone"));
    Shown s;
    s.composer->toField->userType(QStringLiteral("someone@example.org"));
    QSignalSpy done(&s.recorder, &Recorder::done);
    QVERIFY(s.composer->sendButton->tap());
    if (advanceMs > 0) {
        QTRY_VERIFY(program.ran()); // the program has its message and waits
        // One millisecond short of the limit, at 59999 ms, nothing may be reported yet. The last
        // millisecond brings the failure.
        s.f.clock().advance(advanceMs - 1);
        QVERIFY(s.recorder.results.isEmpty());
        s.f.clock().advance(1);
    }
    // The failure may already have been reported by now. wait() looks only for a further emission,
    // so the count is asked first.
    QVERIFY(done.count() == 1 || done.wait(10000));
    QCOMPARE(s.recorder.results, QList<tk::MailComposeResult>{tk::MailComposeResult::Failed});
    QVERIFY2(s.recorder.error.contains(reason), qPrintable(s.recorder.error));
    // The composer is the device's own screen: it says that the message did not go out.
    const auto alerts = tk::AlertView::visibleAlerts();
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts[0]->title(), QStringLiteral("Cannot Send Mail"));
    QVERIFY(alerts[0]->message().contains(reason));
}

void ExportMailTest::cancelSendsNothing() {
    FakeSendmail program;
    MailProgram p(program.path());
    Shown s;
    s.composer->toField->userType(QStringLiteral("someone@example.org"));
    QVERIFY(s.composer->cancelButton->tap());
    // The result is there as soon as tap() returns. A good address was typed, so it is the
    // cancelling and not a missing recipient that keeps the program from running.
    QCOMPARE(s.recorder.results, QList<tk::MailComposeResult>{tk::MailComposeResult::Cancelled});
    AppFixture::processEvents();
    QVERIFY(!s.composer);
    QVERIFY(!program.ran());
    QVERIFY(tk::AlertView::visibleAlerts().isEmpty());
}

QTEST_MAIN(ExportMailTest)
#include "tst_export_mail.moc"
