// SPDX-License-Identifier: GPL-3.0-or-later
#include "MailMessage.h"

#include <QRegularExpression>

#include <vmime/platforms/posix/posixHandler.hpp>
#include <vmime/vmime.hpp>

namespace tk {

namespace {

// VMime needs a platform handler before it is used. The static initialiser installs it on the
// first call and does nothing on later ones.
void useVmimePlatform() {
    static const bool done = [] {
        vmime::platform::setHandler<vmime::platforms::posix::posixHandler>();
        return true;
    }();
    (void)done;
}

std::string utf8(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

// Header texts are one line: a line break in them would start a new header field.
QString oneLine(QString s) {
    // A whole run of breaks becomes one space, so "Hi", CR, LF, "Bcc: x" turns into the single
    // line "Hi Bcc: x". The Unicode line and paragraph separators count as breaks too.
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
    return s.replace(breaks, QStringLiteral(" "));
}

} // namespace

// Blank entries are dropped here, so the composer's checks and mimeMessage agree on who the
// recipients are.
QStringList MailMessage::recipients() const {
    QStringList out;
    for (const QString& r : toRecipients) {
        const QString t = r.trimmed();
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

bool isMailAddress(const QString& address) {
    static const QRegularExpression plain(QStringLiteral("^[^\\s\\x{0}-\\x{1f}\\x{7f}@<>,;:\"()\\[\\]\\\\]+@["
                                                         "^\\s\\x{0}-\\x{1f}\\x{7f}@<>,;:\"()\\[\\]\\\\]+$"));
    return plain.match(address).hasMatch() && !address.endsWith(QLatin1Char('.'));
}

// Checks the recipients, lets VMime build the message and returns its text. An empty array means
// failure, with the reason in error, which may be null when the caller does not want it.
QByteArray mimeMessage(const MailMessage& message, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return QByteArray();
    };
    const QStringList to = message.recipients();
    if (to.isEmpty()) return fail(QStringLiteral("the message has no recipient"));
    // One bad recipient fails the whole message, so it is never built for just some of the people
    // named.
    for (const QString& r : to) {
        if (!isMailAddress(r)) return fail(QStringLiteral("\"%1\" is not an e-mail address").arg(r));
    }
    useVmimePlatform();
    try {
        vmime::messageBuilder builder;
        // Conversion to UTF-8 and the declared charset belong together; changing only one would
        // garble text outside ASCII.
        builder.setSubject(vmime::text(utf8(oneLine(message.subject)), vmime::charsets::UTF_8));
        for (const QString& r : to)
            builder.getRecipients().appendAddress(vmime::make_shared<vmime::mailbox>(utf8(r)));

        const vmime::mediaType bodyType(vmime::mediaTypes::TEXT, message.bodyIsHTML
                                                                     ? vmime::mediaTypes::TEXT_HTML
                                                                     : vmime::mediaTypes::TEXT_PLAIN);
        // Has to come before getTextPart(), which returns the part created here. The media type
        // decides which class that part has, hence the cast below.
        builder.constructTextPart(bodyType);
        auto body = vmime::make_shared<vmime::stringContentHandler>(utf8(message.body));
        if (auto html = vmime::dynamicCast<vmime::htmlTextPart>(builder.getTextPart())) {
            html->setCharset(vmime::charsets::UTF_8);
            html->setText(body);
        } else {
            builder.getTextPart()->setCharset(vmime::charsets::UTF_8);
            builder.getTextPart()->setText(body);
        }

        for (const MailAttachment& a : message.attachments) {
            // Attachment data is copied byte for byte with its explicit size, so zero bytes inside
            // it survive.
            auto data = vmime::make_shared<vmime::stringContentHandler>(
                std::string(a.data.constData(), size_t(a.data.size())));
            // An attachment without a type is sent as generic binary data instead of with an empty
            // type.
            const QString type =
                a.mimeType.isEmpty() ? QStringLiteral("application/octet-stream") : a.mimeType;
            // Base64 carries arbitrary bytes as text, turning every 3 bytes into 4 characters.
            // Type and file name end up in header fields, so both go through oneLine.
            auto attachment = vmime::make_shared<vmime::defaultAttachment>(
                data, vmime::encoding(vmime::encodingTypes::BASE64), vmime::mediaType(utf8(oneLine(type))),
                vmime::text(), vmime::word(utf8(oneLine(a.fileName)), vmime::charsets::UTF_8));
            builder.appendAttachment(attachment);
        }

        vmime::shared_ptr<vmime::message> msg = builder.construct();
        // Set after construct(), because the header it belongs to exists only from then on.
        msg->getHeader()->MessageId()->setValue(vmime::messageId::generateId());
        const std::string text = msg->generate();
        return QByteArray(text.data(), qsizetype(text.size()));
    } catch (const vmime::exception& e) {
        // Exceptions end here and become an error text, so callers need only check for an empty
        // result.
        return fail(QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }
}

} // namespace tk
