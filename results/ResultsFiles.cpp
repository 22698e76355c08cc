// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultsFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace ResultsFiles {

namespace {

// Writes a set of attachments into a newly made folder and reports failures as text in Outcome.
// The documents folder comes from a provider installed beforehand; without one the path is empty
// and save stops with an error. The first failure ends the save, and the error text alone decides
// whether it counts as saved.
std::function<QString()> g_documentsFolder;

std::filesystem::path pathOf(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

QString reason(const std::error_code& error) {
    return QString::fromStdString(error.message());
}

} // namespace

void setDocumentsFolderProvider(std::function<QString()> provider) {
    g_documentsFolder = std::move(provider);
}

QString documentsFolder() {
    return g_documentsFolder ? g_documentsFolder() : QString();
}

QString folderName(const QDateTime& moment) {
    return QStringLiteral("SORVEX Lite ") + moment.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}

Outcome save(const QString& documents, const QDateTime& moment, const QList<tk::MailAttachment>& files) {
    return save(documents, folderName(moment), files);
}

Outcome save(const QString& documents, const QString& name, const QList<tk::MailAttachment>& files) {
    Outcome out;
    if (documents.isEmpty()) {
        out.error = QStringLiteral("No documents folder is set.");
        return out;
    }
    std::error_code error;
    std::filesystem::create_directories(pathOf(documents), error);
    // create_directories also returns false when the folder already exists, so the error code is
    // tested, not the return value.
    if (error) {
        out.error = QStringLiteral("The folder %1 could not be made: %2.").arg(documents, reason(error));
        return out;
    }
    const QString base = QDir(documents).filePath(name);
    for (int attempt = 1;; ++attempt) {
        const QString folder = attempt == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(attempt);
        // True only when this call made the folder. False without an error means a folder of that
        // name is there, and the next try is "name (2)", up to "name (100)".
        if (std::filesystem::create_directory(pathOf(folder), error)) {
            out.folder = folder;
            break;
        }
        if (error || attempt >= 100) {
            out.error =
                QStringLiteral("The folder %1 could not be made: %2.")
                    .arg(folder, error ? reason(error) : QStringLiteral("too many folders of that name"));
            return out;
        }
    }
    for (const tk::MailAttachment& file : files) {
        QSaveFile out_file(QDir(out.folder).filePath(file.fileName));
        // QSaveFile puts the data under the final name only on commit, so a failed write leaves no
        // partial file; files committed earlier stay in the folder.
        if (!out_file.open(QIODevice::WriteOnly) || out_file.write(file.data) != file.data.size() ||
            !out_file.commit()) {
            out.error = QStringLiteral("%1 could not be written: %2.")
                            .arg(out_file.fileName(), out_file.errorString());
            return out;
        }
    }
    return out;
}

} // namespace ResultsFiles
