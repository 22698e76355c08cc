// SPDX-License-Identifier: GPL-3.0-or-later
#include "MailComposeViewController.h"

#include "AlertView.h"
#include "MailDelivery.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace tk {

namespace {

// Holds the one provider shared by all composers. It is returned by reference so that
// setMailProgramProvider can replace it in place; the default yields an empty path when the
// program is not executable.
std::function<QString()>& programProvider() {
    static std::function<QString()> provider = [] {
        const QString path = QStringLiteral("/usr/sbin/sendmail");
        return QFileInfo(path).isExecutable() ? path : QString();
    };
    return provider;
}

// The To field holds addresses separated by commas or semicolons.
QStringList splitRecipients(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList out;
    for (const QString& part : text.split(separators)) {
        const QString t = part.trimmed();
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

} // namespace

MailComposeViewController::MailComposeViewController(QObject* parent) : ViewController(parent) {
    setStoryboardInfo(QStringLiteral("MailComposeViewController"), QUrl(qmlFile()));
    setTitle(QStringLiteral("New Message"));
}

MailComposeViewController::~MailComposeViewController() = default;

void MailComposeViewController::setMailProgramProvider(std::function<QString()> provider) {
    // An empty function is ignored and the current provider stays, since calling an empty
    // std::function would throw.
    if (provider) programProvider() = std::move(provider);
}

QString MailComposeViewController::mailProgram() {
    return programProvider()();
}

// Applies the same tests as MailDelivery::start, so a path refused here would be refused there
// too. The answer holds only for the moment, because the provider is asked anew each time.
bool MailComposeViewController::canSendMail() {
    const QString program = mailProgram();
    if (program.isEmpty()) return false;
    const QFileInfo info(program);
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

void MailComposeViewController::setMailComposeDelegate(MailComposeViewControllerDelegate* delegate) {
    m_delegate = delegate;
    // The guard follows the delegate's QObject side and turns null when that object is destroyed.
    // A delegate therefore has to derive from QObject as well, or mailComposeDelegate() reports
    // none.
    m_delegateGuard = dynamic_cast<QObject*>(delegate);
}

MailComposeViewControllerDelegate* MailComposeViewController::mailComposeDelegate() const {
    return m_delegateGuard ? m_delegate : nullptr;
}

// Like the other setters, this works before and after the view is loaded: the value is kept in
// m_message, from which loadView fills the fields, and an existing field is updated at once.
void MailComposeViewController::setSubject(const QString& subject) {
    m_message.subject = subject;
    if (subjectField) subjectField->setText(subject);
}

void MailComposeViewController::setMessageBodyIsHTML(const QString& body, bool isHTML) {
    m_message.body = body;
    m_message.bodyIsHTML = isHTML;
    // Remembered so that message() can tell whether the user edited the body. It must change
    // together with the field, or an untouched HTML body would count as edited and lose its
    // markup.
    m_offeredBodyText = editableBodyText(body, isHTML);
    if (bodyField) bodyField->setText(m_offeredBodyText);
}

QString MailComposeViewController::editableBodyText(const QString& body, bool isHTML) {
    if (!isHTML) return body;
    // What a reader of the HTML sees: markup read, entities resolved, blanks run together.
    return QTextDocumentFragment::fromHtml(body).toPlainText();
}

QString MailComposeViewController::htmlBodyFromText(const QString& text) {
    // Escaping has to come before the line breaks are replaced, otherwise the inserted tags would
    // be escaped too. "a<b", a line break and "c" become "a&lt;b<br>", a line break and "c".
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>\n"));
    return html;
}

void MailComposeViewController::setToRecipients(const QStringList& recipients) {
    m_message.toRecipients = recipients;
    if (toField) toField->setText(m_message.recipients().join(QStringLiteral(", ")));
    // Called here because new recipients can change whether canSend() holds; it does nothing while
    // there is no button yet.
    updateSendButton();
}

void MailComposeViewController::addAttachmentDataMimeTypeFileName(const QByteArray& data,
                                                                  const QString& mimeType,
                                                                  const QString& fileName) {
    m_message.attachments.append(MailAttachment{data, mimeType, fileName});
    emit attachmentsChanged();
}

MailMessage MailComposeViewController::message() const {
    // Starts from the stored message, which supplies the attachments and the HTML flag, and lets
    // loaded fields override the rest. m_message itself is not updated by typing, so code that
    // needs the current text must come through here.
    MailMessage out = m_message;
    if (toField) out.toRecipients = splitRecipients(toField->text());
    if (subjectField) out.subject = subjectField->text();
    // Only a body that differs from the offered text is taken from the field. An untouched HTML
    // body is thus sent with its original markup, not as the plain text shown for editing.
    if (bodyField && bodyField->text() != m_offeredBodyText)
        out.body = out.bodyIsHTML ? htmlBodyFromText(bodyField->text()) : bodyField->text();
    return out;
}

QStringList MailComposeViewController::attachmentTitles() const {
    QStringList out;
    for (const MailAttachment& a : m_message.attachments) {
        // The count decides the noun: 1 gives "(1 byte)", while 0 and 120 give "(0 bytes)" and
        // "(120 bytes)".
        const qsizetype n = a.data.size();
        out.append(QStringLiteral("%1 (%2 %3)")
                       .arg(a.fileName)
                       .arg(n)
                       .arg(n == 1 ? QStringLiteral("byte") : QStringLiteral("bytes")));
    }
    return out;
}

bool MailComposeViewController::canSend() const {
    // Goes through message() so that the To field counts as typed right now; before the view is
    // loaded the stored recipients are checked instead.
    const QStringList to = message().recipients();
    if (to.isEmpty()) return false;
    for (const QString& r : to) {
        if (!isMailAddress(r)) return false;
    }
    return true;
}

bool MailComposeViewController::isSending() const {
    // m_delivery stays set after a delivery has ended, so the pointer alone does not mean that
    // sending is under way.
    return m_delivery && m_delivery->isRunning();
}

// Builds the controls, then fills them from whatever the setters stored earlier, and last connects
// the events. The controls are created as children of root, and their object names identify them.
void MailComposeViewController::loadView() {
    auto* root = new View(this);
    setView(root);
    toField = new TextField(root);
    toField->setObjectName(QStringLiteral("toField"));
    toField->setAccessibilityLabel(QStringLiteral("To"));
    toField->setPlaceholder(QStringLiteral("name@example.org"));
    subjectField = new TextField(root);
    subjectField->setObjectName(QStringLiteral("subjectField"));
    subjectField->setAccessibilityLabel(QStringLiteral("Subject"));
    bodyField = new TextField(root);
    bodyField->setObjectName(QStringLiteral("bodyField"));
    bodyField->setAccessibilityLabel(QStringLiteral("Message"));
    statusLabel = new Label(root);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setFont(14, false);
    sendButton = new Button(root);
    sendButton->setObjectName(QStringLiteral("sendButton"));
    sendButton->setTitleForState(QStringLiteral("Send"));
    sendButton->setTitleFont(17, true);
    cancelButton = new Button(root);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setTitleForState(QStringLiteral("Cancel"));
    cancelButton->setTitleFont(17, false);
    for (View* v :
         {static_cast<View*>(toField), static_cast<View*>(subjectField), static_cast<View*>(bodyField),
          static_cast<View*>(statusLabel), static_cast<View*>(sendButton), static_cast<View*>(cancelButton)})
        root->addSubview(v);

    toField->setText(m_message.recipients().join(QStringLiteral(", ")));
    subjectField->setText(m_message.subject);
    // Computed again from the stored body, so the text kept for comparison is the very text given
    // to the field below.
    m_offeredBodyText = editableBodyText(m_message.body, m_message.bodyIsHTML);
    bodyField->setText(m_offeredBodyText);
    // Each edit of the recipients re-evaluates the Send button; subject and body have no such
    // handler because canSend() does not depend on them.
    toField->addTarget(this, ControlEvent::EditingChanged, [this](Control*) { updateSendButton(); });
    sendButton->addTarget(this, ControlEvent::TouchUpInside, [this](Control*) { send(); });
    cancelButton->addTarget(this, ControlEvent::TouchUpInside,
                            [this](Control*) { finish(MailComposeResult::Cancelled, QString()); });
    // Sets the first state of the button: without a valid recipient it starts disabled.
    updateSendButton();
}

void MailComposeViewController::updateSendButton() {
    // The single place that decides whether Send can be tapped. It has to be called after every
    // change to m_finished, to the running delivery or to the recipients.
    if (sendButton) sendButton->setUserInteractionEnabled(!m_finished && !isSending() && canSend());
}

void MailComposeViewController::send() {
    // The same conditions that enable the button are tested again, so a second delivery cannot
    // start while one is running or after the composer has ended.
    if (m_finished || isSending() || !canSend()) return;
    QString error;
    const QByteArray mime = mimeMessage(message(), &error);
    // An empty result is how mimeMessage reports failure, with the reason in error. No delivery
    // exists yet, so the composer ends directly.
    if (mime.isEmpty()) {
        finish(MailComposeResult::Failed, error);
        return;
    }
    m_delivery = new MailDelivery(this);
    // Connected before start() so that no result can be missed; the delivery's outcome leads into
    // finish() just like Cancel does.
    connect(m_delivery, &MailDelivery::finished, this, [this](bool sent, const QString& why) {
        finish(sent ? MailComposeResult::Sent : MailComposeResult::Failed, why);
    });
    // The fields are locked because the message was already built from them. Cancel is locked too,
    // so the composer cannot report Cancelled while the program may be taking the message.
    toField->setUserInteractionEnabled(false);
    subjectField->setUserInteractionEnabled(false);
    bodyField->setUserInteractionEnabled(false);
    cancelButton->setUserInteractionEnabled(false);
    statusLabel->setText(QStringLiteral("Sending..."));
    m_delivery->start(mailProgram(), mime);
    // Comes after start(), which marks the delivery as running; called earlier, isSending() would
    // still be false and Send would stay enabled.
    updateSendButton();
}

void MailComposeViewController::finish(MailComposeResult result, const QString& error) {
    // The composer ends once: whichever result comes first is reported, and later calls are
    // ignored.
    if (m_finished) return;
    m_finished = true;
    // The controls exist only once the view is loaded. m_finished is already set, so
    // updateSendButton() disables Send for good.
    if (isViewLoaded()) {
        updateSendButton();
        cancelButton->setUserInteractionEnabled(false);
        statusLabel->setText(result == MailComposeResult::Sent ? QStringLiteral("Sent") : QString());
    }
    // A delegate takes over dismissing the composer; without one the composer dismisses itself.
    if (MailComposeViewControllerDelegate* d = mailComposeDelegate())
        d->mailComposeControllerDidFinishWithResultError(this, result, error);
    else
        dismissModalViewControllerAnimated(true);
    // The composer is the device's own screen: a message that did not go out is not dropped in
    // silence, whatever the screen that opened the composer does with the result.
    if (result == MailComposeResult::Failed)
        (new AlertView(QStringLiteral("Cannot Send Mail"),
                       QStringLiteral("The message was not sent: %1.").arg(error), nullptr,
                       QStringLiteral("OK")))
            ->show();
}

} // namespace tk
