// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

// The application's settings, with their built-in defaults in one place. They can be given as
// command-line options; nothing is read from files or the environment.
struct Settings {
    // Base address of the power service ("" = the built-in power server, started at launch).
    QString serviceUrl;
    // Where feedback e-mail from the about screen goes.
    QString feedbackEmail = QStringLiteral("feedback@sorvex-lite.example.org");
    // The web address named at the end of the results e-mail.
    QString infoUrl = QStringLiteral("https://sorvex-lite.example.org/learn");
    // The sendmail-compatible program that delivers mail ("" = no mail account).
    QString sendmail = defaultSendmail();
    // The folder that serves as photo album.
    QString photoAlbum = defaultPhotoAlbum();
    // A PEM file of certificate authorities that HTTPS power services are checked against instead of the
    // system's ("" = the system's), and the certificates read from it.
    QString caCertificates;
    QList<QSslCertificate> certificateAuthorities;
    // The folder that "Save Files" writes its folders into.
    QString documents = defaultDocuments();
    // The study design document named on the command line, opened once the window is there ("" = none).
    QString designFile;
    // Whether every layer's debug lines ("sorvex.*" logging categories) go to standard error.
    bool verbose = false;

    static QString defaultSendmail();
    // The full path of a mail program given as a path or as a name on the PATH, or an empty text
    // when it cannot be run; problem then says why ("\"x\" does not exist").
    static QString mailProgramPath(const QString& program, QString* problem);
    static QString defaultPhotoAlbum();
    static QString defaultDocuments();

    static Settings& current();

    enum class Action { Run, Help, Version, SelfTest, Error };
    struct Parsed {
        Action action = Action::Run;
        QString message; // help or version text, or the error
    };
    // Reads the options from the arguments (the program name first) into this object.
    Parsed parse(const QStringList& arguments);
};
