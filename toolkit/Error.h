// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tk {

// A failure as the platform reports it: a domain, an integer code and a text for people.
class Error {
public:
    Error() = default;
    Error(const QString& domain, int code, const QString& localizedDescription)
        : m_domain(domain), m_code(code), m_description(localizedDescription) {}

    QString domain() const { return m_domain; }
    int code() const { return m_code; }
    QString localizedDescription() const { return m_description; }

    // Failures of loading an address; codes from URLError.
    static QString urlErrorDomain() { return QStringLiteral("URLErrorDomain"); }
    // Failures of reading JSON text; code JSONReaderError::Corrupt.
    static QString jsonReaderErrorDomain() { return QStringLiteral("JSONReaderErrorDomain"); }

private:
    QString m_domain;
    int m_code = 0;
    QString m_description;
};

// The platform's URL-loading error codes.
namespace URLError {
enum Code : int {
    Unknown = -1,
    Cancelled = -999,
    BadURL = -1000,
    TimedOut = -1001,
    UnsupportedURL = -1002,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    DNSLookupFailed = -1006,
    HTTPTooManyRedirects = -1007,
    ResourceUnavailable = -1008,
    NotConnectedToInternet = -1009,
    RedirectToNonExistentLocation = -1010,
    BadServerResponse = -1011,
    UserCancelledAuthentication = -1012,
    UserAuthenticationRequired = -1013,
    ZeroByteResource = -1014,
    CannotDecodeRawData = -1015,
    CannotDecodeContentData = -1016,
    CannotParseResponse = -1017,
    DataNotAllowed = -1020,
    DataLengthExceedsMaximum = -1103,
    SecureConnectionFailed = -1200,
    ServerCertificateHasBadDate = -1201,
    ServerCertificateUntrusted = -1202,
    ServerCertificateHasUnknownRoot = -1203,
    ServerCertificateNotYetValid = -1204,
    ClientCertificateRejected = -1205,
    ClientCertificateRequired = -1206,
};
} // namespace URLError

// The JSON reader's error code: the text is not valid JSON.
namespace JSONReaderError {
enum Code : int { Corrupt = 3840 };
} // namespace JSONReaderError

} // namespace tk
