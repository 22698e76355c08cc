// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the sorvex-power program of this build answers for a study design document: the independent
// answer a calculation through the window is checked against. A test that uses it is given the
// program's path as SORVEX_POWER_PROGRAM (its CMakeLists.txt).

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

// The program's answer solving for "power" or "samplesize"; an empty list when it fails.
inline QJsonArray programAnswer(const QByteArray& document, const QString& solve = QStringLiteral("power")) {
    QTemporaryFile file;
    if (!file.open()) return {};
    file.write(document);
    file.close();
    QProcess program;
    program.start(QStringLiteral(SORVEX_POWER_PROGRAM), {QStringLiteral("--solve"), solve, file.fileName()});
    if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit ||
        program.exitCode() != 0) {
        qWarning("sorvex-power failed: %s", program.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(program.readAllStandardOutput()).array();
}

inline QJsonArray programAnswer(const QString& document, const QString& solve = QStringLiteral("power")) {
    return programAnswer(document.toUtf8(), solve);
}
