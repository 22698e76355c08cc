#include "PhotoAlbum.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace tk {

Q_LOGGING_CATEGORY(lcPhotoAlbum, "sorvex.toolkit.photos")

namespace {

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
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("the photo album folder %1 cannot be made").arg(dirPath));

    // A name from the moment the picture was taken; a number is added while that name is taken.
    // The file is created exclusively, so two pictures never share a file.
    const QString stem =
        QStringLiteral("SORVEX Lite %1")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")));
    for (int n = 1; n < 10000; ++n) {
        const QString name =
            n == 1 ? stem + QStringLiteral(".png") : QStringLiteral("%1 (%2).png").arg(stem).arg(n);
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists()) continue;
            return fail(QStringLiteral("%1 cannot be written: %2").arg(file.fileName(), file.errorString()));
        }
        QImageWriter writer(&file, "png");
        if (!writer.write(image)) {
            const QString why = writer.errorString();
            file.remove();
            return fail(QStringLiteral("%1 cannot be written: %2").arg(file.fileName(), why));
        }
        file.close();
        if (file.error() != QFile::NoError) {
            file.remove();
            return fail(QStringLiteral("%1 cannot be written: %2").arg(file.fileName(), file.errorString()));
        }
        return file.fileName();
    }
    return fail(QStringLiteral("no free file name in %1").arg(dirPath));
}

void imageWriteToSavedPhotosAlbum(const QImage& image) {
    QString error;
    if (PhotoAlbum::saveImage(image, &error).isEmpty())
        qCWarning(lcPhotoAlbum).noquote() << "The picture was not saved:" << error;
}

} // namespace tk
