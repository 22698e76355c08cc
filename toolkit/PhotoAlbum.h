// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace tk {

// The device's photo album: a folder of PNG files. Every picture gets a new file name; nothing
// already in the folder is ever replaced.
class PhotoAlbum {
public:
    // Where the folder is, asked for at every use. The application installs where it comes from.
    static void setFolderProvider(std::function<QString()> provider);
    static QString folder();

    // Saves the picture as a PNG file under a new name in the folder (made when missing).
    // Returns the file's path, or "" with the reason in error (without the folder's name).
    static QString saveImage(const QImage& image, QString* error = nullptr);
};

// UIImageWriteToSavedPhotosAlbum without a completion callback: the caller learns nothing. The
// album is the device's own, so a picture it cannot keep is not lost in silence: the failure goes
// to the toolkit's warning log and an alert names the folder and the reason.
void imageWriteToSavedPhotosAlbum(const QImage& image);

// The alert shown when a picture cannot be saved.
inline const QString pictureNotSavedTitle = QStringLiteral("Cannot Save Picture");

} // namespace tk
