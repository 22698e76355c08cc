// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the mail tests share: a mail message parsed back with vmime, and a stand-in for the
// device's mail program that records what it is given.

#include "toolkit/MailMessage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vmime/platforms/posix/posixHandler.hpp>
#include <vmime/vmime.hpp>

struct ParsedAttachment {
    QString fileName;
    QString mimeType;
    QByteArray data;
};

struct ParsedMail {
    QString subject;
    QStringList to;
    QString bodyType; // "text/html" or "text/plain"
    QString body;     // decoded, line ends as LF
    QList<ParsedAttachment> attachments;
};

inline QString fromStd(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Parses a MIME message with vmime, as a mail reader would.
inline ParsedMail parseMail(const QByteArray& raw) {
    vmime::platform::setHandler<vmime::platforms::posix::posixHandler>();
    auto msg = vmime::make_shared<vmime::message>();
    msg->parse(std::string(raw.constData(), size_t(raw.size())));
    ParsedMail out;
    auto header = msg->getHeader();
    out.subject =
        fromStd(header->Subject()->getValue<vmime::text>()->getConvertedText(vmime::charsets::UTF_8));
    auto to = header->To()->getValue<vmime::addressList>();
    for (size_t i = 0; i < to->getAddressCount(); ++i)
        if (auto mbox = vmime::dynamicCast<vmime::mailbox>(to->getAddressAt(i)))
            out.to << fromStd(mbox->getEmail().toString());
    vmime::messageParser parser(msg);
    if (parser.getTextPartCount() > 0) {
        auto part = parser.getTextPartAt(0);
        out.bodyType = fromStd(part->getType().generate());
        std::string text;
        vmime::utility::outputStreamStringAdapter os(text);
        part->getText()->extract(os);
        out.body = fromStd(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    for (size_t i = 0; i < parser.getAttachmentCount(); ++i) {
        auto a = parser.getAttachmentAt(i);
        std::string data;
        vmime::utility::outputStreamStringAdapter os(data);
        a->getData()->extract(os);
        out.attachments << ParsedAttachment{fromStd(a->getName().getConvertedText(vmime::charsets::UTF_8)),
                                            fromStd(a->getType().generate()),
                                            QByteArray(data.data(), qsizetype(data.size()))};
    }
    return out;
}

// A mail program for tests: a small script that writes its arguments (one a line) and the message
// it reads to files next to it, then ends with the given exit status (after the given shell code).
class FakeSendmail {
public:
    explicit FakeSendmail(int exitStatus = 0, const QString& before = {}) {
        QFile f(path());
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("#!/bin/sh\n"
                               "printf '%s\\n' \"$@\" > '%1'\n"
                               "cat > '%2'\n"
                               "%3\n"
                               "exit %4\n")
                    .arg(argsPath(), messagePath(), before)
                    .arg(exitStatus)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path() const { return m_dir.filePath(QStringLiteral("sendmail")); }
    QString argsPath() const { return m_dir.filePath(QStringLiteral("args.txt")); }
    QString messagePath() const { return m_dir.filePath(QStringLiteral("message.eml")); }
    QByteArray arguments() const { return read(argsPath()); }
    QByteArray message() const { return read(messagePath()); }
    bool ran() const { return QFile::exists(argsPath()); }

private:
    static QByteArray read(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};
