// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Button.h"
#include "Label.h"
#include "MailMessage.h"
#include "TextField.h"
#include "ViewController.h"

#include <functional>

namespace tk {

class MailComposeViewController;
class MailDelivery;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // The composer has ended; the delegate dismisses it. error is empty unless the result is Failed.
    virtual void mailComposeControllerDidFinishWithResultError(MailComposeViewController* controller,
                                                               MailComposeResult result,
                                                               const QString& error) = 0;
};

// The mail composer, shown modally: To, subject and body (all editable; the body as plain text
// over several lines), the attachments listed, Cancel and Send. Send can be tapped once the To
// field holds at least one recipient and every recipient is an address. Sending builds a MIME
// message and hands it to the device's mail account, a sendmail-compatible program; the delegate
// then learns whether the message went out.
class MailComposeViewController : public tk::ViewController {
    Q_OBJECT
    Q_PROPERTY(tk::TextField* toField MEMBER toField CONSTANT)
    Q_PROPERTY(tk::TextField* subjectField MEMBER subjectField CONSTANT)
    Q_PROPERTY(tk::TextField* bodyField MEMBER bodyField CONSTANT)
    Q_PROPERTY(tk::Label* statusLabel MEMBER statusLabel CONSTANT)
    Q_PROPERTY(tk::Button* sendButton MEMBER sendButton CONSTANT)
    Q_PROPERTY(tk::Button* cancelButton MEMBER cancelButton CONSTANT)
    Q_PROPERTY(QStringList attachmentTitles READ attachmentTitles NOTIFY attachmentsChanged)
public:
    explicit MailComposeViewController(QObject* parent = nullptr);
    ~MailComposeViewController() override;

    // The device's mail account: the path of a sendmail-compatible program, asked for at every
    // use ("" = no account). The application installs where it comes from.
    static void setMailProgramProvider(std::function<QString()> provider);
    static QString mailProgram();
    // True when the mail program exists and can be run.
    static bool canSendMail();

    void setMailComposeDelegate(MailComposeViewControllerDelegate* delegate);
    MailComposeViewControllerDelegate* mailComposeDelegate() const;
    void setSubject(const QString& subject);
    void setMessageBodyIsHTML(const QString& body, bool isHTML);
    void setToRecipients(const QStringList& recipients);
    void addAttachmentDataMimeTypeFileName(const QByteArray& data, const QString& mimeType,
                                           const QString& fileName);

    // The message as composed at the moment, with the To, subject and body fields as edited. A body
    // the user has not changed is the one that was set; an edited one is the typed text, escaped
    // and with its line breaks kept when the body is HTML.
    MailMessage message() const;
    // The body as the body field offers it for editing: the text of an HTML body, a plain body as
    // it is.
    static QString editableBodyText(const QString& body, bool isHTML);
    // Typed text as an HTML body: the characters that mean markup escaped, each line break kept.
    static QString htmlBodyFromText(const QString& text);
    // "name.csv (120 bytes)" for each attachment, in order.
    QStringList attachmentTitles() const;
    // A recipient is typed and every recipient is an address.
    bool canSend() const;
    bool isSending() const;

    TextField* toField = nullptr;
    TextField* subjectField = nullptr;
    TextField* bodyField = nullptr;
    Label* statusLabel = nullptr;
    Button* sendButton = nullptr;
    Button* cancelButton = nullptr;

    void loadView() override;

    static QString qmlFile() { return QStringLiteral("qrc:/Sorvex/Toolkit/MailComposer.qml"); }

signals:
    void attachmentsChanged();

private:
    void send();
    void finish(MailComposeResult result, const QString& error);
    void updateSendButton();

    MailMessage m_message;
    // The text the body field was given, to tell an edited body from the one that was set.
    QString m_offeredBodyText;
    MailComposeViewControllerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    MailDelivery* m_delivery = nullptr;
    bool m_finished = false;
};

} // namespace tk
