// SPDX-License-Identifier: GPL-3.0-or-later
#include "JSONRequestOperation.h"

#include "Clock.h"
#include "NetworkStatus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QThread>

#include <atomic>
#include <cmath>

namespace tk {

// State of one transfer. The flags are shared between the threads; the manager and the reply are
// touched on the worker thread only.
struct JSONRequestOperation::Transfer {
    // Once true, the worker posts no outcome to the operation. It is set on a time-out, on
    // cancel() and when the operation goes away undelivered, and read on the worker thread, hence
    // atomic.
    std::atomic<bool> cancelled{false};
    QNetworkAccessManager* manager = nullptr;
    // A finished reply deletes itself through deleteLater, so stopTransfer may find this null and
    // then has nothing to abort.
    QPointer<QNetworkReply> reply;
    bool tooLarge = false;
    QList<QSslError> certificateErrors; // why the server's certificate was refused
};

namespace {

using Outcome = JSONRequestOperation::Outcome;

Error urlError(int code, const QString& description) {
    return Error(Error::urlErrorDomain(), code, description);
}

// The URL-loading code for a failure below HTTP (no usable answer arrived).
int transportCode(QNetworkReply::NetworkError error, bool cancelled) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return URLError::CannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return URLError::NetworkConnectionLost;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return URLError::CannotFindHost;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return URLError::TimedOut;
    case QNetworkReply::OperationCanceledError:
        // An abort ends here; the time-out is the operation's own and never reaches the reply.
        return cancelled ? URLError::Cancelled : URLError::TimedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return URLError::SecureConnectionFailed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return URLError::NotConnectedToInternet;
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return URLError::DataNotAllowed;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return URLError::HTTPTooManyRedirects;
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return URLError::UserAuthenticationRequired;
    case QNetworkReply::ProtocolUnknownError:
        return URLError::UnsupportedURL;
    case QNetworkReply::ProtocolFailure:
        return URLError::CannotParseResponse;
    default:
        return URLError::Unknown;
    }
}

// A 404 reaches Qt as an error numbered above 200 and is not a transport error: its body and
// status are still evaluated. ProtocolFailure is the exception, since its number lies above 200
// although the answer could not be read.
bool isTransportError(QNetworkReply::NetworkError error) {
    // Qt numbers network and proxy failures below 200; content, protocol and server errors (which
    // follow from the HTTP status) from 200 on.
    return error != QNetworkReply::NoError && (int(error) < 200 || error == QNetworkReply::ProtocolFailure);
}

QList<QPair<QString, QString>> headersOf(const QNetworkReply* reply) {
    QList<QPair<QString, QString>> headers;
    for (const auto& pair : reply->rawHeaderPairs())
        headers.append({QString::fromLatin1(pair.first), QString::fromLatin1(pair.second)});
    return headers;
}

// Returns nothing only on a parse error, with the details left in error. An empty object or array
// is a value, so callers can tell it from bad text.
std::optional<QJsonValue> readJSON(const QByteArray& body, QJsonParseError* error) {
    const QJsonDocument document = QJsonDocument::fromJson(body, error);
    if (error->error != QJsonParseError::NoError) return std::nullopt;
    if (document.isArray()) return QJsonValue(document.array());
    return QJsonValue(document.object());
}

// One list for all operations. start() copies it before handing work to the worker thread, so a
// change affects only operations started afterwards.
QList<QSslCertificate>& trustedAuthorities() {
    static QList<QSslCertificate> authorities;
    return authorities;
}

// The URL-loading code and description for a refused server certificate: its date when that is all
// that is wrong, untrusted otherwise.
Error certificateError(const QUrl& url, const QList<QSslError>& errors) {
    // Both flags start true and survive only if every error agrees, so the list must not be empty.
    // Two expired errors give ServerCertificateHasBadDate; an expired one together with a
    // self-signed one clears both flags and gives ServerCertificateUntrusted.
    bool expired = true;
    bool notYetValid = true;
    QStringList reasons;
    for (const QSslError& e : errors) {
        expired = expired && e.error() == QSslError::CertificateExpired;
        notYetValid = notYetValid && e.error() == QSslError::CertificateNotYetValid;
        // Several certificates of a chain can fail for the same reason; the text names it once.
        if (!reasons.contains(e.errorString())) reasons.append(e.errorString());
    }
    const int code = expired       ? URLError::ServerCertificateHasBadDate
                     : notYetValid ? URLError::ServerCertificateNotYetValid
                                   : URLError::ServerCertificateUntrusted;
    return urlError(code, QStringLiteral("The certificate of %1 is not trusted: %2.")
                              .arg(url.host(), reasons.join(QStringLiteral("; "))));
}

Error timeoutError(double timeoutSeconds) {
    return urlError(
        URLError::TimedOut,
        QStringLiteral("The request timed out: no complete answer within %1 seconds.").arg(timeoutSeconds));
}

// Runs on the worker thread once the reply has finished: the whole evaluation of the answer.
Outcome evaluate(QNetworkReply* reply, bool tooLarge, bool cancelled, double timeoutSeconds,
                 const QList<QSslError>& certificateErrors) {
    Outcome out;
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without an HTTP status there was no HTTP answer, and the response stays unset. The code
    // after the transport checks relies on it being set.
    if (status.isValid()) out.response = HTTPURLResponse(reply->url(), status.toInt(), headersOf(reply));

    // Must come before the transport check: the abort for size ends as OperationCanceledError with
    // cancelled still false, which transportCode would report as a time-out.
    if (tooLarge) {
        out.error =
            urlError(URLError::DataLengthExceedsMaximum, QStringLiteral("The answer is larger than %1 bytes.")
                                                             .arg(JSONRequestOperation::MaximumBodyBytes));
        return out;
    }
    // The recorded certificate errors allow a more exact code than SecureConnectionFailed, which
    // remains for handshakes that failed without any.
    if (error == QNetworkReply::SslHandshakeFailedError && !certificateErrors.isEmpty()) {
        out.response.reset();
        out.error = certificateError(reply->url(), certificateErrors);
        return out;
    }
    // The missing status is tested as well because some errors numbered 200 and up, such as
    // ProtocolUnknownError, also come without an HTTP answer.
    if (!status.isValid() || isTransportError(error)) {
        const int code =
            error == QNetworkReply::NoError ? URLError::BadServerResponse : transportCode(error, cancelled);
        QString description = reply->errorString();
        if (code == URLError::TimedOut)
            description = timeoutError(timeoutSeconds).localizedDescription();
        else if (code == URLError::Cancelled)
            description = QStringLiteral("The request was cancelled.");
        else if (!status.isValid() && error == QNetworkReply::NoError)
            description = QStringLiteral("The server's answer is not an HTTP response.");
        // A response whose head arrived stays, so that an answer cut off midway can be told from a
        // connection that ended before any answer.
        out.error = urlError(code, description);
        return out;
    }

    const QByteArray body = reply->readAll();
    const int statusCode = out.response->statusCode();
    const QString mimeType = out.response->mimeType();
    const bool acceptableType = JSONRequestOperation::acceptableContentTypes().contains(mimeType);
    QJsonParseError parseError{};
    // Parsed before the status is judged, so a 400 with a JSON body fails but still hands its JSON
    // to the failure handler. An empty body is not parsed and, with a status from 200 to 299,
    // counts as success without JSON.
    if (!body.isEmpty() && acceptableType) out.json = readJSON(body, &parseError);

    // The first matching fault is reported: a 500 with an HTML page is a status error, not a
    // content type error.
    if (statusCode < 200 || statusCode > 299) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        out.error = urlError(URLError::BadServerResponse,
                             QStringLiteral("The server answered with status %1%2, outside 200 to 299.")
                                 .arg(statusCode)
                                 .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
    } else if (!body.isEmpty() && !acceptableType) {
        out.error =
            urlError(URLError::CannotDecodeContentData,
                     QStringLiteral("The server answered with content type \"%1\", not one of %2.")
                         .arg(mimeType.isEmpty() ? QStringLiteral("(none)") : mimeType,
                              JSONRequestOperation::acceptableContentTypes().join(QStringLiteral(", "))));
    } else if (!body.isEmpty() && !out.json) {
        out.error = Error(Error::jsonReaderErrorDomain(), JSONReaderError::Corrupt,
                          QStringLiteral("The answer is not valid JSON: %1 at byte %2.")
                              .arg(parseError.errorString())
                              .arg(parseError.offset));
    }
    return out;
}

} // namespace

JSONRequestOperation::JSONRequestOperation(const URLRequest& request, SuccessHandler success,
                                           FailureHandler failure, QObject* context)
    : m_request(request), m_success(std::move(success)), m_failure(std::move(failure)), m_context(context),
      m_hasContext(context != nullptr), m_transfer(std::make_shared<Transfer>()) {
    // When the context goes away the operation cancels itself, which drops the handlers and
    // whatever they captured. m_hasContext records that one was given, since m_context becomes
    // null afterwards.
    if (context) connect(context, &QObject::destroyed, this, &JSONRequestOperation::cancel);
}

// Blocks until the worker thread has ended, if one is still running.
JSONRequestOperation::~JSONRequestOperation() {
    stopTransfer();
}

void JSONRequestOperation::setCertificateAuthorities(const QList<QSslCertificate>& authorities) {
    trustedAuthorities() = authorities;
}

QList<QSslCertificate> JSONRequestOperation::certificateAuthorities() {
    return trustedAuthorities();
}

QStringList JSONRequestOperation::acceptableContentTypes() {
    return {QStringLiteral("application/json"), QStringLiteral("text/json"),
            QStringLiteral("text/javascript")};
}

// Checks the address and the network, sets the deadline, then sends the request from a thread of
// its own. The worker evaluates the finished reply and queues the outcome back to deliver() on
// this object's thread. Only the first call has an effect, and none after cancel().
void JSONRequestOperation::start() {
    if (m_started || m_cancelled) return;
    m_started = true;

    const QUrl url = m_request.url();
    if (!url.isValid() || url.host().isEmpty()) {
        // Even failures known at once are queued, so no handler runs before start() has returned.
        deliverLater(
            {std::nullopt,
             urlError(URLError::BadURL, QStringLiteral("\"%1\" is not a valid address.").arg(url.toString())),
             std::nullopt});
        return;
    }
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        deliverLater(
            {std::nullopt,
             urlError(URLError::UnsupportedURL,
                      QStringLiteral("The address scheme \"%1\" is not supported.").arg(url.scheme())),
             std::nullopt});
        return;
    }
    if (!NetworkStatus::instance().isConnectedFor(url)) {
        deliverLater({std::nullopt,
                      urlError(URLError::NotConnectedToInternet,
                               QStringLiteral("The device has no network connection.")),
                      std::nullopt});
        return;
    }

    // The whole exchange, name lookup included, is bounded by the time-out.
    m_deadlineClock = &Clock::instance();
    // Seconds become whole milliseconds with a minimum of one: 2.5 gives 2500, and 0 or a negative
    // value gives 1.
    m_deadline = Clock::instance().schedule(std::lround(std::max(0.001, m_request.timeoutInterval()) * 1000),
                                            this, [this] { timedOut(); });

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("JSONRequestOperation"));
    // An object living in the new thread, so calls queued to it and signals connected through it
    // run there. It has no parent because moveToThread refuses objects that have one.
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    m_thread->start();

    QPointer<JSONRequestOperation> self = this;
    const URLRequest request = m_request;
    // The lambdas hold their own share of the transfer, so its state stays valid for as long as
    // any of them can still run.
    std::shared_ptr<Transfer> transfer = m_transfer;
    QObject* worker = m_worker;
    const QList<QSslCertificate> authorities = trustedAuthorities();
    QMetaObject::invokeMethod(
        m_worker,
        [self, request, transfer, worker, authorities] {
            // The operation may have been cancelled or timed out before the thread got here; then
            // nothing is sent.
            if (transfer->cancelled) return;
            transfer->manager = new QNetworkAccessManager(worker);
            QNetworkRequest r(request.url());
            for (const auto& header : request.headerFieldsToSend())
                r.setRawHeader(header.first.toLatin1(), header.second.toLatin1());
            r.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                           request.cachePolicy() == URLRequestCachePolicy::ReloadIgnoringLocalCacheData
                               ? QNetworkRequest::AlwaysNetwork
                               : QNetworkRequest::PreferNetwork);
            if (!authorities.isEmpty() && request.url().scheme() == QLatin1String("https")) {
                // These authorities instead of the system's.
                QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
                tls.setCaCertificates(authorities);
                r.setSslConfiguration(tls);
            }
            QNetworkReply* reply =
                transfer->manager->sendCustomRequest(r, request.httpMethod().toLatin1(), request.httpBody());
            transfer->reply = reply;
            QObject::connect(reply, &QNetworkReply::downloadProgress, worker,
                             [transfer, reply](qint64 received, qint64) {
                                 // A body of exactly MaximumBodyBytes is still accepted. The flag
                                 // is set before abort() because aborting makes the reply finish,
                                 // and evaluate() reads the flag at that point.
                                 if (received > MaximumBodyBytes && !transfer->tooLarge) {
                                     transfer->tooLarge = true;
                                     reply->abort();
                                 }
                             });
            // Recorded for the description; the errors are never ignored, so the handshake fails.
            QObject::connect(
                reply, &QNetworkReply::sslErrors, worker,
                [transfer](const QList<QSslError>& errors) { transfer->certificateErrors = errors; });
            const double timeout = request.timeoutInterval();
            QObject::connect(reply, &QNetworkReply::finished, worker, [self, transfer, reply, timeout] {
                const Outcome outcome = evaluate(reply, transfer->tooLarge, transfer->cancelled, timeout,
                                                 transfer->certificateErrors);
                // Deleted later, not here, because this code runs inside the reply's own signal.
                reply->deleteLater();
                // Also reached when stopTransfer aborts the reply. The operation has then been
                // cancelled, timed out or is being destroyed, so the outcome is dropped.
                if (transfer->cancelled) return;
                // The operation outlives this call: its destructor waits for this thread to end.
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, outcome] {
                        if (self) self->deliver(outcome);
                    },
                    Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);
}

// Queues the outcome on the operation's own thread, the same way a worker's result arrives, so
// both end in deliver().
void JSONRequestOperation::deliverLater(const Outcome& outcome) {
    QPointer<JSONRequestOperation> self = this;
    QMetaObject::invokeMethod(
        this,
        [self, outcome] {
            if (self) self->deliver(outcome);
        },
        Qt::QueuedConnection);
}

void JSONRequestOperation::timedOut() {
    // The scheduled call is running now, so its id is used up; clearing it keeps deliver() from
    // cancelling it.
    m_deadline = 0;
    if (m_finished || m_cancelled) return;
    // Whatever the transfer still brings is not delivered.
    m_transfer->cancelled = true;
    deliver({std::nullopt, timeoutError(m_request.timeoutInterval()), std::nullopt});
}

void JSONRequestOperation::cancelDeadline() {
    // An id means something only to the clock that issued it. If another clock has been installed
    // since, the same number could belong to an unrelated call there.
    if (m_deadline && m_deadlineClock == &Clock::instance()) Clock::instance().cancel(m_deadline);
    m_deadline = 0;
}

// The single exit for results. A time-out and an outcome already queued by the worker can both
// arrive here; the first one wins and the second returns at once.
void JSONRequestOperation::deliver(const Outcome& outcome) {
    if (m_finished || m_cancelled) return;
    // Set before the handlers run, so a handler that calls cancel(), or destroys the context, gets
    // an immediate return and its own std::function is not cleared while it executes.
    m_finished = true;
    cancelDeadline();
    // A context that was given but no longer exists suppresses the handlers; an operation created
    // without one still calls them.
    if (!m_hasContext || m_context) {
        if (outcome.error) {
            if (m_failure) m_failure(m_request, outcome.response, *outcome.error, outcome.json);
        } else if (m_success) {
            m_success(m_request, outcome.response.value_or(HTTPURLResponse()), outcome.json);
        }
    }
    // Releases what the handlers captured now rather than when the deferred deletion takes place.
    m_success = nullptr;
    m_failure = nullptr;
    // The operation disposes of itself after delivering, so callers must not rely on their pointer
    // beyond the handlers.
    deleteLater();
}

// Ends the operation without calling either handler, and waits for the worker thread to end. After
// a delivery or an earlier cancel it does nothing.
void JSONRequestOperation::cancel() {
    if (m_finished || m_cancelled) return;
    m_cancelled = true;
    m_transfer->cancelled = true;
    cancelDeadline();
    m_success = nullptr;
    m_failure = nullptr;
    stopTransfer();
    deleteLater();
}

// Safe to repeat: there is no thread when start() failed early, and a second call after cancel(),
// from the destructor, finds m_thread null.
void JSONRequestOperation::stopTransfer() {
    if (!m_thread) return;
    // An operation destroyed before delivering counts as cancelled. This has to be set before the
    // abort below, whose finished signal would otherwise post an outcome to an object on its way
    // out.
    m_transfer->cancelled = m_transfer->cancelled || !m_finished;
    std::shared_ptr<Transfer> transfer = m_transfer;
    // The manager and its replies belong to the worker thread: end them there, then end the thread.
    QMetaObject::invokeMethod(
        m_worker,
        [transfer] {
            if (transfer->reply) transfer->reply->abort();
            delete transfer->manager;
            transfer->manager = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    // The worker and the thread object may be deleted from here only once the thread has really
    // ended.
    m_thread->wait();
    delete m_worker;
    delete m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
}

} // namespace tk
