// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {
// Where Debian's mail transfer agents install their sendmail-compatible program.
const char defaultSendmailPath[] = "/usr/sbin/sendmail";
} // namespace

QString Settings::defaultSendmail() {
    const QString path = QString::fromLatin1(defaultSendmailPath);
    return QFileInfo(path).isExecutable() ? path : QString();
}

QString Settings::defaultPhotoAlbum() {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty()) pictures = QDir::homePath() + QStringLiteral("/Pictures");
    return pictures + QStringLiteral("/SORVEX Lite");
}

QString Settings::defaultDocuments() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath() + QStringLiteral("/Documents");
    return documents + QStringLiteral("/SORVEX Lite");
}

QString Settings::mailProgramPath(const QString& program, QString* problem) {
    // A bare name is looked up on the PATH, as a shell does; a path is taken from the current folder.
    const QString found =
        program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(found.isEmpty() ? program : found);
    QString why;
    if (found.isEmpty())
        why = QStringLiteral("\"%1\" is not found on the PATH").arg(program);
    else if (!info.exists())
        why = QStringLiteral("\"%1\" does not exist").arg(program);
    else if (!info.isFile())
        why = QStringLiteral("\"%1\" is not a file").arg(program);
    else if (!info.isExecutable())
        why = QStringLiteral("\"%1\" is not executable").arg(program);
    if (problem) *problem = why;
    return why.isEmpty() ? info.absoluteFilePath() : QString();
}

Settings& Settings::current() {
    static Settings settings;
    return settings;
}

Settings::Parsed Settings::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "SORVEX Lite: plan a one-way ANOVA study (power or sample size for 2 to 10 group means)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption serviceOpt(
        QStringLiteral("service-url"),
        QStringLiteral("Base address of a power service (http:// or https://). "
                       "Default: the built-in power server on 127.0.0.1."),
        QStringLiteral("url"));
    const QCommandLineOption feedbackOpt(
        QStringLiteral("feedback-email"),
        QStringLiteral("Address for feedback e-mail. Default: %1.").arg(feedbackEmail),
        QStringLiteral("address"));
    const QCommandLineOption infoOpt(
        QStringLiteral("info-url"),
        QStringLiteral("Web address named in the results e-mail. Default: %1.").arg(infoUrl),
        QStringLiteral("url"));
    const QCommandLineOption sendmailOpt(
        QStringLiteral("sendmail"),
        // The same text on every machine (the manual page is made from it): the rule, not its outcome here.
        QStringLiteral(
            "Sendmail-compatible program that delivers mail; empty for none. Default: %1 when present.")
            .arg(QLatin1String(defaultSendmailPath)),
        QStringLiteral("program"));
    const QCommandLineOption albumOpt(
        QStringLiteral("photo-album"),
        QStringLiteral("Folder where pictures are saved. Default: %1.").arg(photoAlbum),
        QStringLiteral("folder"));
    const QCommandLineOption documentsOpt(
        QStringLiteral("documents"),
        QStringLiteral("Folder where Save Files puts its folders. Default: %1.").arg(documents),
        QStringLiteral("folder"));
    const QCommandLineOption caOpt(
        QStringLiteral("ca-certificates"),
        QStringLiteral(
            "PEM file of the certificate authorities an https:// power service is checked against, "
            "instead of the system's. Default: the system's."),
        QStringLiteral("file"));
    const QCommandLineOption selfTest(
        QStringLiteral("self-test"),
        QStringLiteral("Load every screen and exit; non-zero on any QML error."));
    const QCommandLineOption verboseOpt(
        QStringLiteral("verbose"),
        QStringLiteral("Write the debug lines of every part of the application to standard error "
                       "(as QT_LOGGING_RULES=\"sorvex.*.debug=true\" does)."));
    for (const auto& o : {help, version, serviceOpt, feedbackOpt, infoOpt, sendmailOpt, albumOpt,
                          documentsOpt, caOpt, verboseOpt, selfTest})
        parser.addOption(o);
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("A study design document to open (saved by Save Files or attached to the results "
                       "e-mail)."),
        QStringLiteral("[file]"));

    Parsed out;
    if (!parser.parse(arguments)) {
        out.action = Action::Error;
        out.message = parser.errorText();
        return out;
    }
    // One document at most: the window shows one design.
    if (parser.positionalArguments().size() > 1) {
        out.action = Action::Error;
        out.message = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().at(1));
        return out;
    }
    designFile = parser.positionalArguments().value(0);
    if (parser.isSet(help)) {
        out.action = Action::Help;
        out.message = parser.helpText();
        return out;
    }
    if (parser.isSet(version)) {
        out.action = Action::Version;
        out.message = QStringLiteral("SORVEX Lite %1\n").arg(QStringLiteral(SORVEX_VERSION));
        return out;
    }
    if (parser.isSet(serviceOpt)) {
        const QString value = parser.value(serviceOpt).trimmed();
        const QUrl url(value, QUrl::StrictMode);
        if (!url.isValid() ||
            (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
            url.host().isEmpty()) {
            out.action = Action::Error;
            out.message =
                QStringLiteral("--service-url needs an http:// or https:// address, not \"%1\"").arg(value);
            return out;
        }
        serviceUrl = value.endsWith(QLatin1Char('/')) ? value.chopped(1) : value;
    }
    if (parser.isSet(feedbackOpt)) feedbackEmail = parser.value(feedbackOpt);
    if (parser.isSet(infoOpt)) infoUrl = parser.value(infoOpt);
    if (parser.isSet(sendmailOpt)) {
        // Checked now, like the certificate file: a mail program that cannot be run would otherwise
        // show only when the first message fails. Empty means no mail program.
        const QString value = parser.value(sendmailOpt);
        QString problem;
        const QString program = value.isEmpty() ? QString() : mailProgramPath(value, &problem);
        if (!problem.isEmpty()) {
            out.action = Action::Error;
            out.message =
                QStringLiteral("--sendmail needs a sendmail-compatible program, but %1").arg(problem);
            return out;
        }
        sendmail = program;
    }
    if (parser.isSet(albumOpt)) photoAlbum = parser.value(albumOpt);
    if (parser.isSet(documentsOpt)) documents = parser.value(documentsOpt);
    if (parser.isSet(caOpt)) {
        const QString file = parser.value(caOpt);
        // Reading certificates loads the TLS backend, which needs the application object: before there
        // is one (main reads the options first) the file is only looked at, and read once it exists.
        QList<QSslCertificate> read;
        bool readable = false;
        if (QCoreApplication::instance()) {
            read = QSslCertificate::fromPath(file, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
            readable = !read.isEmpty();
        } else {
            QFile pem(file);
            readable = pem.open(QIODevice::ReadOnly) && pem.readAll().contains("-----BEGIN CERTIFICATE-----");
        }
        if (!readable) {
            out.action = Action::Error;
            out.message =
                QStringLiteral(
                    "--ca-certificates needs a readable PEM file with at least one certificate, not \"%1\"")
                    .arg(file);
            return out;
        }
        caCertificates = file;
        certificateAuthorities = read;
    }
    verbose = parser.isSet(verboseOpt);
    if (parser.isSet(selfTest)) out.action = Action::SelfTest;
    return out;
}
