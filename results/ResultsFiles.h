// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/MailMessage.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// "Save Files" of the "Save Results" action sheet: the files the results e-mail attaches (results file,
// design document, power curve), written into a new folder named after the moment inside the documents
// folder, for a desktop that has no mail program.
namespace ResultsFiles {

inline const QString savedTitle = QStringLiteral("Files Saved");
inline const QString savedMessage = QStringLiteral("The results were saved in %1.");
inline const QString notSavedTitle = QStringLiteral("Files Not Saved");

// Where the documents folder is, asked for at every use; the application installs where it comes from.
void setDocumentsFolderProvider(std::function<QString()> provider);
QString documentsFolder();

// "SORVEX Lite 2026-12-21 09.26.53": the folder's name for a moment, in local time.
QString folderName(const QDateTime& moment);

struct Outcome {
    QString folder; // the folder the files went into
    QString error;  // why they did not, or empty
    bool saved() const { return error.isEmpty(); }
};

// Makes the documents folder when missing and a new folder for the moment in it ("(2)", "(3)"... added
// when one of that name is there already: nothing is ever replaced), then writes each file into it.
Outcome save(const QString& documents, const QDateTime& moment, const QList<tk::MailAttachment>& files);
// The same into a new folder of the given name.
Outcome save(const QString& documents, const QString& folderName, const QList<tk::MailAttachment>& files);

} // namespace ResultsFiles
