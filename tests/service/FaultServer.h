// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <utility>

// A small HTTP server on 127.0.0.1 for tests of what goes wrong: every request gets the same raw
// answer, or no answer at all, or the connection closed. It runs on the test's main thread, so a
// test waits for the client (which works on its own thread) with QTRY_VERIFY.
class FaultServer : public QObject {
public:
    enum class Mode {
        Answer,
        NeverAnswer,
        CloseWithoutAnswer,
        // The first half of the answer, then the connection closes.
        CloseMidAnswer,
        // A head announcing a large JSON body, then one byte of it each time the test calls trickle().
        Trickle,
    };

    explicit FaultServer(const QByteArray& rawAnswer, Mode mode = Mode::Answer)
        : m_answer(rawAnswer), m_mode(mode) {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("the fault server cannot listen: %s", qPrintable(m_server.errorString()));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_sockets.append(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }
    static FaultServer never() { return FaultServer({}, Mode::NeverAnswer); }

    // A host name that cannot be found, refused by the resolver at once: longer than the 253
    // characters a DNS name may have, so no name server is asked and no test waits for one.
    static QString unresolvableHost() {
        const QString label(63, QLatin1Char('x'));
        return label + '.' + label + '.' + label + '.' + label + QStringLiteral(".invalid");
    }

    // An HTTP/1.1 answer with a Content-Length; no Content-Type line when contentType is null.
    static QByteArray http(int status, const QByteArray& contentType, const QByteArray& body,
                           const QByteArray& reason = "Reason") {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
        if (!contentType.isNull()) out += "Content-Type: " + contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        return out;
    }

    // Answers each request by its head (request line and header lines) and body, in place of the one
    // fixed answer (Mode::Answer).
    void setResponder(std::function<QByteArray(const QByteArray& head, const QByteArray& body)> responder) {
        m_responder = std::move(responder);
    }

    QString baseAddress() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }
    // Requests received in full so far, and the head (request line and header lines) and body of the last.
    int requestCount() const { return m_requests; }
    QByteArray lastHead() const { return m_head; }
    QByteArray lastBody() const { return m_body; }
    // The value of a header field of the last request (null when absent).
    QByteArray lastHeader(const QByteArray& name) const {
        for (const QByteArray& line : m_head.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }
    void close() { m_server.close(); }
    // Connections the clients still hold open (a cancelled request closes its own).
    int openConnections() const {
        int open = 0;
        for (const QPointer<QTcpSocket>& socket : m_sockets)
            open += socket && socket->state() == QAbstractSocket::ConnectedState;
        return open;
    }
    // A slow service, without real waiting: while held, requests wait for release(), which then
    // answers them as the mode says.
    void hold() { m_holding = true; }
    void release() {
        m_holding = false;
        for (const QPointer<QTcpSocket>& socket : std::exchange(m_held, {}))
            if (socket) respond(socket);
    }
    // Trickle: one more byte of the body to every open connection.
    void trickle() {
        for (const QPointer<QTcpSocket>& socket : std::as_const(m_trickling))
            if (socket) socket->write(" ");
    }

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray head = buffer.left(end);
        qsizetype length = 0;
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < end + 4 + length) return;
        m_head = head;
        m_body = buffer.mid(end + 4, length);
        buffer.clear();
        ++m_requests;
        if (m_holding)
            m_held.append(socket);
        else
            respond(socket);
    }

    void respond(QTcpSocket* socket) {
        switch (m_mode) {
        case Mode::Answer:
            socket->write(m_responder ? m_responder(m_head, m_body) : m_answer);
            socket->disconnectFromHost();
            break;
        case Mode::CloseWithoutAnswer:
            socket->disconnectFromHost();
            break;
        case Mode::CloseMidAnswer:
            socket->write(m_answer.left(m_answer.size() / 2));
            socket->disconnectFromHost();
            break;
        case Mode::Trickle:
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000\r\n\r\n[");
            m_trickling.append(socket);
            break;
        case Mode::NeverAnswer:
            break;
        }
    }

    QTcpServer m_server;
    QByteArray m_answer;
    std::function<QByteArray(const QByteArray&, const QByteArray&)> m_responder;
    Mode m_mode;
    QList<QPointer<QTcpSocket>> m_sockets;
    QList<QPointer<QTcpSocket>> m_held;
    QList<QPointer<QTcpSocket>> m_trickling;
    bool m_holding = false;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    int m_requests = 0;
    QByteArray m_head;
    QByteArray m_body;
};
