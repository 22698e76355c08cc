// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonCompare.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtGlobal>

namespace jsoncompare {

// Compares a JSON document with a stored one by parsed value. The stored file is found through
// dataPath and read through dataFile, and an unreadable or malformed one ends the program rather
// than counting as a mismatch. A mismatch leaves files for an external diff, whose output goes
// into the warning.
QString dataPath(const QString& name) {
    return QStringLiteral(SORVEX_TEST_DATA_DIR "/") + name;
}

QByteArray dataFile(const QString& name) {
    QFile file(dataPath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
    return file.readAll();
}

bool matchesDataFile(const QJsonDocument& actual, const QString& name) {
    QJsonParseError error{};
    const QJsonDocument expected = QJsonDocument::fromJson(dataFile(name), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("%s is not JSON: %s", qPrintable(dataPath(name)), qPrintable(error.errorString()));
    const QString failPath = dataPath(name) + QStringLiteral(".fail");
    if (actual == expected) {
        // Removes what an earlier mismatch left, so that a match has no stale .fail file beside
        // it.
        QFile::remove(failPath);
        return true;
    }
    QFile fail(failPath);
    if (fail.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail.write(actual.toJson(QJsonDocument::Indented));
    // Closing flushes the buffered text, which the separate diff process could otherwise miss.
    fail.close();
    // The expected document indented as the actual one is, so that the diff shows content only.
    QTemporaryDir dir;
    const QString expectedPath = dir.filePath(name);
    QFile normalized(expectedPath);
    if (normalized.open(QIODevice::WriteOnly)) normalized.write(expected.toJson(QJsonDocument::Indented));
    normalized.close();
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), expectedPath, failPath});
    // The exit status is not consulted, as diff reports differing files with a nonzero one.
    diff.waitForFinished();
    qWarning("%s differs from %s; the actual document is in %s:\n%s", qPrintable(name),
             qPrintable(dataPath(name)), qPrintable(failPath), diff.readAllStandardOutput().constData());
    return false;
}

} // namespace jsoncompare
