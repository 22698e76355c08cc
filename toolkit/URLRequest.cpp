// SPDX-License-Identifier: GPL-3.0-or-later
#include "URLRequest.h"

#include <QCoreApplication>

namespace tk {

namespace {

// Stores and looks up header fields for requests and answers, and completes those of a request
// before sending. Both classes share this search, which ignores case, returns the first match and
// gives a null text if there is none.
QString headerValue(const QList<QPair<QString, QString>>& headers, const QString& field) {
    for (const auto& h : headers)
        if (h.first.compare(field, Qt::CaseInsensitive) == 0) return h.second;
    return QString();
}

} // namespace

void URLRequest::setValueForHTTPHeaderField(const QString& value, const QString& field) {
    for (auto& h : m_headers) {
        if (h.first.compare(field, Qt::CaseInsensitive) == 0) {
            // Only the value changes; the field keeps its place and the spelling of its name.
            h.second = value;
            return;
        }
    }
    m_headers.append({field, value});
}

QString URLRequest::valueForHTTPHeaderField(const QString& field) const {
    return headerValue(m_headers, field);
}

QList<QPair<QString, QString>> URLRequest::headerFieldsToSend() const {
    // Works on a copy, so the defaults added below never show up among the fields set on the
    // request.
    QList<QPair<QString, QString>> out = m_headers;
    const auto addUnlessSet = [&out](const QString& field, const QString& value) {
        if (headerValue(out, field).isNull()) out.append({field, value});
    };
    addUnlessSet(QStringLiteral("User-Agent"), userAgent());
    addUnlessSet(QStringLiteral("Accept-Language"), QStringLiteral("*"));
    return out;
}

QString URLRequest::userAgent() {
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    // Without a version the slash is left out too.
    return version.isEmpty() ? name : name + QLatin1Char('/') + version;
}

QString HTTPURLResponse::valueForHTTPHeaderField(const QString& field) const {
    return headerValue(m_headers, field);
}

QString HTTPURLResponse::mimeType() const {
    const QString type = valueForHTTPHeaderField(QStringLiteral("Content-Type"));
    // "Text/HTML; charset=UTF-8" is cut at the semicolon and becomes "text/html".
    return type.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

} // namespace tk
