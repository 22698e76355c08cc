// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Error.h"
#include "URLRequest.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace tk {

// Runs a prepared HTTP request whose answer is JSON. The transfer and the reading of the JSON
// happen on a thread of the operation's own; starting returns at once. Exactly one of the two
// handlers is then called, on the main thread, unless the operation is cancelled:
//
// - success when no transport error occurred, the status code lies in 200 to 299, the content type
//   is one of acceptableContentTypes() or the body is empty, and a non-empty body is valid JSON
//   (the JSON value is absent for an empty body);
// - failure otherwise, with an error of the URL-loading domain (URLError: BadServerResponse for a
//   status outside 200 to 299, CannotDecodeContentData for another content type, NotConnectedToInternet
//   without a connection, TimedOut when the whole exchange has not ended within the request's time-out
//   (an answer that trickles in is cut off like a silent one), and the platform's other codes for the
//   transport; a server certificate that does not check out gives ServerCertificateUntrusted,
//   ServerCertificateHasBadDate or ServerCertificateNotYetValid with the reasons in the description, and
//   is never accepted all the same) or of the JSON reader's domain for a body that is not valid JSON.
//   The response is absent when none arrived; the JSON value is there when the body
//   could be read as JSON all the same.
//
// The operation keeps both handlers until then and deletes itself afterwards. When a context object
// is given and it is destroyed first, the operation is cancelled: no handler runs. The time-out runs
// on the toolkit's clock (Clock), so tests decide when it passes.
class JSONRequestOperation : public QObject {
    Q_OBJECT
public:
    using SuccessHandler = std::function<void(const URLRequest& request, const HTTPURLResponse& response,
                                              const std::optional<QJsonValue>& json)>;
    using FailureHandler =
        std::function<void(const URLRequest& request, const std::optional<HTTPURLResponse>& response,
                           const Error& error, const std::optional<QJsonValue>& json)>;

    // Answers larger than this fail (URLError::DataLengthExceedsMaximum) instead of filling memory.
    static constexpr qint64 MaximumBodyBytes = 16 * 1024 * 1024;

    JSONRequestOperation(const URLRequest& request, SuccessHandler success, FailureHandler failure,
                         QObject* context = nullptr);
    ~JSONRequestOperation() override;

    // "application/json", "text/json", "text/javascript".
    static QStringList acceptableContentTypes();

    // The certificate authorities that HTTPS servers' certificates are checked against, for the
    // operations started from now on: these alone when given (a private authority), the system's
    // when the list is empty (the default). Main thread only.
    static void setCertificateAuthorities(const QList<QSslCertificate>& authorities);
    static QList<QSslCertificate> certificateAuthorities();

    const URLRequest& request() const { return m_request; }
    void start();
    // No handler runs after this; the transfer stops and the operation deletes itself.
    void cancel();
    bool isExecuting() const { return m_started && !m_finished; }
    bool isFinished() const { return m_finished; }
    bool isCancelled() const { return m_cancelled; }

    // What the worker hands back to the main thread.
    struct Outcome {
        std::optional<HTTPURLResponse> response;
        std::optional<Error> error;
        std::optional<QJsonValue> json;
    };

private:
    void deliver(const Outcome& outcome);
    void deliverLater(const Outcome& outcome);
    void timedOut();
    void stopTransfer();
    void cancelDeadline();

    URLRequest m_request;
    SuccessHandler m_success;
    FailureHandler m_failure;
    QPointer<QObject> m_context;
    bool m_hasContext = false;
    bool m_started = false;
    bool m_finished = false;
    bool m_cancelled = false;

    struct Transfer;
    std::shared_ptr<Transfer> m_transfer;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;
    // The time-out's call on the clock it was scheduled on.
    const void* m_deadlineClock = nullptr;
    quint64 m_deadline = 0;
};

} // namespace tk
