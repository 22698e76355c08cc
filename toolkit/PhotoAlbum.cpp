// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoAlbum.h"

#include "AlertView.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace tk {

// Writes pictures as PNG files into a folder that a replaceable provider names. saveImage checks
// the picture and folder, claims a free file name, writes, and removes the file again if writing
// fails. imageWriteToSavedPhotosAlbum wraps it and turns a failure into a log entry and an alert.
Q_LOGGING_CATEGORY(lcPhotoAlbum, "sorvex.toolkit.photos")

namespace {

// Holds the current provider, starting with a folder under the user's pictures location, or under
// Pictures in the home directory when the system names none.
std::function<QString()>& folderProvider() {
    static std::function<QString()> provider = [] {
        QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (pictures.isEmpty()) pictures = QDir::homePath() + QStringLiteral("/Pictures");
        return pictures + QStringLiteral("/SORVEX Lite");
    };
    return provider;
}

} // namespace

void PhotoAlbum::setFolderProvider(std::function<QString()> provider) {
    // An empty function is ignored because folder() calls the provider unchecked, and calling an
    // empty one throws.
    if (provider) folderProvider() = std::move(provider);
}

QString PhotoAlbum::folder() {
    return folderProvider()();
}

QString PhotoAlbum::saveImage(const QImage& image, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return QString();
    };
    if (image.isNull()) return fail(QStringLiteral("the picture is empty"));
    const QString dirPath = folder();
    if (dirPath.isEmpty()) return fail(QStringLiteral("no photo album folder is set up"));
    QDir dir(dirPath);
    std::error_code made;
    // An existing folder is no error here. With the error code argument, file system failures are
    // reported in it instead of thrown.
    std::filesystem::create_directories(QFile::encodeName(dirPath).toStdString(), made);
    if (made || !dir.exists())
        return fail(
            QStringLiteral("the folder cannot be made (%1)")
                .arg(made ? QString::fromLocal8Bit(made.message().c_str()) : QStringLiteral("not a folder")));

    // A name from the moment the picture was taken; a number is added while that name is taken.
    // The file is created exclusively, so two pictures never share a file.
    const QString stem =
        QStringLiteral("SORVEX Lite %1")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")));
    // The first try has no number, the second ends in " (2).png", and the last in " (9999).png".
    for (int n = 1; n < 10000; ++n) {
        const QString name =
            n == 1 ? stem + QStringLiteral(".png") : QStringLiteral("%1 (%2).png").arg(stem).arg(n);
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Existence is checked only after the exclusive open failed, leaving no gap between
            // check and creation. A taken name leads to the next number; any other cause, such as
            // a folder without write permission, would fail for every name and ends the search.
            if (file.exists()) continue;
            return fail(QStringLiteral("the file \"%1\" cannot be made (%2)").arg(name, file.errorString()));
        }
        QImageWriter writer(&file, "png");
        if (!writer.write(image)) {
            // The reason is copied before the cleanup, and removing the file leaves no partial
            // picture behind.
            const QString why = writer.errorString();
            file.remove();
            return fail(QStringLiteral("the file \"%1\" cannot be written (%2)").arg(name, why));
        }
        file.close();
        // Closing can still bring up a write error after the writer reported success.
        if (file.error() != QFile::NoError) {
            const QString why = file.errorString();
            file.remove();
            return fail(QStringLiteral("the file \"%1\" cannot be written (%2)").arg(name, why));
        }
        return file.fileName();
    }
    return fail(QStringLiteral("no file name is free"));
}

void imageWriteToSavedPhotosAlbum(const QImage& image) {
    QString error;
    if (!PhotoAlbum::saveImage(image, &error).isEmpty()) return;
    // The folder is asked for again because the error text leaves it out; without one, the message
    // simply omits the place.
    const QString folder = PhotoAlbum::folder();
    const QString where = folder.isEmpty() ? QString() : QStringLiteral(" in the folder %1").arg(folder);
    qCWarning(lcPhotoAlbum).noquote() << QStringLiteral("The picture was not saved%1: %2").arg(where, error);
    (new AlertView(pictureNotSavedTitle,
                   QStringLiteral("The picture could not be saved%1: %2.").arg(where, error), nullptr,
                   QStringLiteral("OK")))
        ->show();
}

} // namespace tk
