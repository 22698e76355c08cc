// SPDX-License-Identifier: GPL-3.0-or-later
#include "MailDelivery.h"

#include <QFileInfo>

namespace tk {

MailDelivery::MailDelivery(QObject* parent) : QObject(parent) {}

MailDelivery::~MailDelivery() {
    if (m_deadline) Clock::instance().cancel(m_deadline);
    if (m_process) {
        // The signals are cut before the kill, because waiting for the process would otherwise run
        // the handlers and emit finished() from an object being destroyed.
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            // Blocks for at most 1000 ms so that the killed process can be reaped before its
            // QProcess goes away.
            m_process->waitForFinished(1000);
        }
    }
}

void MailDelivery::start(const QString& program, const QByteArray& message) {
    if (m_running) return;
    m_running = true;
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isAbsolute() || !info.isFile() || !info.isExecutable()) {
        const QString why = program.isEmpty()
                                ? QStringLiteral("no mail program is set up")
                                : QStringLiteral("the mail program %1 cannot be run").arg(program);
        // Queued so that this failure arrives after start() has returned. m_running stays true
        // until then, and passing this as context drops the call if the delivery is destroyed
        // first.
        QMetaObject::invokeMethod(
            this, [this, why] { finish(false, why); }, Qt::QueuedConnection);
        return;
    }

    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(arguments());
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // Only standard error is kept, since it supplies the detail for a failure message.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::errorOccurred, this, [this, program](QProcess::ProcessError e) {
        // A program that fails to start never emits QProcess::finished, so it is reported here. A
        // crash does emit it and is left to the handler below.
        if (e == QProcess::FailedToStart)
            finish(false, QStringLiteral("the mail program %1 could not be started").arg(program));
    });
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && exitCode == 0) {
            finish(true, QString());
            return;
        }
        QString detail = QString::fromLocal8Bit(m_process->readAllStandardError()).simplified();
        // Keeps the message short: 450 characters of output become the first 300 followed by
        // "...".
        if (detail.size() > 300) detail = detail.left(300) + QStringLiteral("...");
        QString why = status == QProcess::NormalExit
                          ? QStringLiteral("the mail program ended with exit status %1").arg(exitCode)
                          : QStringLiteral("the mail program stopped unexpectedly");
        if (!detail.isEmpty()) why += QStringLiteral(": ") + detail;
        finish(false, why);
    });
    m_deadline = Clock::instance().schedule(qint64(timeLimitSeconds * 1000), this, [this] {
        // The scheduled call has already fired, so its id is cleared first and finish() does not
        // try to cancel it.
        m_deadline = 0;
        // Reporting comes before the kill: finish() clears m_running, so the exit that the kill
        // causes is ignored and the time limit remains the stated reason.
        finish(false, QStringLiteral("the mail program did not finish in %1 seconds").arg(timeLimitSeconds));
        if (m_process && m_process->state() != QProcess::NotRunning) m_process->kill();
    });
    // The message with the line ends of local mail programs (LF); a MIME message carries CR only
    // as part of CRLF, so nothing else changes.
    QByteArray local = message;
    local.replace("\r\n", "\n");
    m_process->start(QIODevice::ReadWrite);
    m_process->write(local);
    // The channel closes once the buffered data is written. The program needs this end of input to
    // know that the message is complete.
    m_process->closeWriteChannel();
}

void MailDelivery::finish(bool sent, const QString& error) {
    // Exit, failed start and time limit all end here, and the first one wins. State is cleared
    // before the signal, so a listener already sees isRunning() as false.
    if (!m_running) return;
    m_running = false;
    if (m_deadline) {
        Clock::instance().cancel(m_deadline);
        m_deadline = 0;
    }
    emit finished(sent, error);
}

} // namespace tk
