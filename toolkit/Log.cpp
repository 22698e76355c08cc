/*
 * Writes log messages to standard error and, while a capture exists, also records them in it.
 * Captures form a stack through g_capture and m_previous, so they must be destroyed in reverse
 * order of creation.
 */
#include "Log.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

namespace tk {

namespace {
LogCapture* g_capture = nullptr;
}

LogCapture::LogCapture(bool quiet) : m_quiet(quiet), m_previous(g_capture) {
    g_capture = this;
}

LogCapture::~LogCapture() {
    g_capture = m_previous;
}

void NSLog(const QString& message) {
    bool quiet = false;
    // Only the newest capture records the line, and its quiet flag alone decides whether the line
    // is also printed.
    if (g_capture) {
        g_capture->m_lines.append(message);
        quiet = g_capture->m_quiet;
    }
    if (quiet) return;
    const QString process =
        QCoreApplication::instance() ? QCoreApplication::applicationName() : QStringLiteral("sorvex-lite");
    const QString line =
        QStringLiteral("%1 %2[%3] %4\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), process,
                 QString::number(QCoreApplication::applicationPid()), message);
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace tk
