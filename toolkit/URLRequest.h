// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace tk {

// How a request may use cached answers. The protocol's own rules are the default.
enum class URLRequestCachePolicy { UseProtocolCachePolicy, ReloadIgnoringLocalCacheData };

// A prepared HTTP request: address, method, header fields, body, time-out and cache policy.
class URLRequest {
public:
    static constexpr double DefaultTimeoutInterval = 60.0;

    URLRequest() = default;
    URLRequest(const QUrl& url,
               URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy,
               double timeoutInterval = DefaultTimeoutInterval)
        : m_url(url), m_cachePolicy(cachePolicy), m_timeoutInterval(timeoutInterval) {}

    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url) { m_url = url; }
    QString httpMethod() const { return m_method; }
    void setHTTPMethod(const QString& method) { m_method = method; }
    QByteArray httpBody() const { return m_body; }
    void setHTTPBody(const QByteArray& body) { m_body = body; }
    // Seconds without progress after which the request fails with URLError::TimedOut.
    // Seconds the whole exchange may take, from the start of the request to the end of the answer.
    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }
    URLRequestCachePolicy cachePolicy() const { return m_cachePolicy; }
    void setCachePolicy(URLRequestCachePolicy policy) { m_cachePolicy = policy; }

    // Sets a header field, replacing any earlier value of the same field (names compare without case).
    void setValueForHTTPHeaderField(const QString& value, const QString& field);
    // The value of a header field, or a null text when it is not set.
    QString valueForHTTPHeaderField(const QString& field) const;
    // Every header field set, in the order first set.
    const QList<QPair<QString, QString>>& allHTTPHeaderFields() const { return m_headers; }
    // The header fields as they go out: those set, then the device's own where they are not set.
    // The request names the application and its version as User-Agent (not a browser) and asks for
    // no language in particular: Accept-Language "*", since the HTTP layer would otherwise send the
    // user's locale, and it always sends the field.
    QList<QPair<QString, QString>> headerFieldsToSend() const;
    // "sorvex-lite/1.2.0": the application's name and version.
    static QString userAgent();

private:
    QUrl m_url;
    QString m_method = QStringLiteral("GET");
    QByteArray m_body;
    URLRequestCachePolicy m_cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    double m_timeoutInterval = DefaultTimeoutInterval;
    QList<QPair<QString, QString>> m_headers;
};

// The head of an HTTP answer: status code, header fields and the content type.
class HTTPURLResponse {
public:
    HTTPURLResponse() = default;
    HTTPURLResponse(const QUrl& url, int statusCode, const QList<QPair<QString, QString>>& headers)
        : m_url(url), m_statusCode(statusCode), m_headers(headers) {}

    QUrl url() const { return m_url; }
    int statusCode() const { return m_statusCode; }
    const QList<QPair<QString, QString>>& allHeaderFields() const { return m_headers; }
    QString valueForHTTPHeaderField(const QString& field) const;
    // The content type without its parameters, in lower case ("application/json"); empty when absent.
    QString mimeType() const;

private:
    QUrl m_url;
    int m_statusCode = 0;
    QList<QPair<QString, QString>> m_headers;
};

} // namespace tk
