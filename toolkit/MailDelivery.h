// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>

namespace tk {

// Hands a MIME message to a sendmail-compatible program on its standard input. The program runs
// directly with fixed arguments (never through a shell): "-t" takes the recipients from the
// message's header, so nothing typed by the user becomes a command-line argument, and "-i" keeps
// a line holding a single dot from ending the message.
class MailDelivery : public QObject {
    Q_OBJECT
public:
    static QStringList arguments() { return {QStringLiteral("-t"), QStringLiteral("-i")}; }
    // A program that has not finished by then is stopped and the delivery fails (toolkit clock).
    static constexpr double timeLimitSeconds = 60.0;

    explicit MailDelivery(QObject* parent = nullptr);
    ~MailDelivery() override;

    // Starts the delivery; finished() follows exactly once, always later on the main thread,
    // also when the program cannot be started.
    void start(const QString& program, const QByteArray& message);
    bool isRunning() const { return m_running; }

signals:
    // sent: the program took the message (exit status 0). Otherwise error says why not.
    void finished(bool sent, const QString& error);

private:
    void finish(bool sent, const QString& error);
    QProcess* m_process = nullptr;
    Clock::Id m_deadline = 0;
    bool m_running = false;
};

} // namespace tk
