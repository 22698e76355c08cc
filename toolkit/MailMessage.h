// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tk {

struct MailAttachment {
    QByteArray data;
    QString mimeType;
    QString fileName;
};

// An e-mail as the mail composer holds it: recipients, subject, body and attachments.
struct MailMessage {
    QStringList toRecipients;
    QString subject;
    QString body;
    bool bodyIsHTML = false;
    QList<MailAttachment> attachments;

    // The recipients that are not empty, trimmed.
    QStringList recipients() const;
};

// True for a plain address such as name@example.org: one @ with text on both sides, and no
// blanks, control characters or characters that belong to address syntax (<>,;:"()[]\).
bool isMailAddress(const QString& address);

// The message as a standard MIME message (RFC 5322 / 2045), built with vmime: a multipart/mixed
// message with the body as text/html or text/plain in UTF-8 and each attachment base64-encoded
// under its file name. Lines end in CRLF. Empty on failure (no recipient, an address that is not
// one), with the reason in error.
QByteArray mimeMessage(const MailMessage& message, QString* error = nullptr);

} // namespace tk
