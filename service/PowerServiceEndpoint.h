// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

// Where calculations are posted: the base address of the power service. Unless the application is
// given an address, it starts the built-in power server on 127.0.0.1 and uses that one. The running
// session holds the endpoint; calculations ask current() for it.
class PowerServiceEndpoint {
public:
    // A configured base address ("http://..." or "https://...", no trailing slash) is used as given;
    // an empty one starts the built-in power server, listening on builtInHost (a free port).
    explicit PowerServiceEndpoint(const QString& configuredBaseAddress,
                                  const QString& builtInHost = QStringLiteral("127.0.0.1"));
    ~PowerServiceEndpoint();
    PowerServiceEndpoint(const PowerServiceEndpoint&) = delete;
    PowerServiceEndpoint& operator=(const PowerServiceEndpoint&) = delete;

    // The base address requests go to; empty when the built-in server could not start.
    QString baseAddress() const { return m_baseAddress; }
    // Points later calculations at another service (tests use their own servers).
    void setBaseAddress(const QString& baseAddress) { m_baseAddress = baseAddress; }
    // Seconds a whole exchange may take before it fails as timed out.
    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }
    bool runsBuiltInServer() const;
    // Whether calculations go to the built-in power server (which computes every test the application
    // sends), rather than to a service given by address.
    bool usesBuiltInServer() const { return runsBuiltInServer() && m_baseAddress == m_builtInBaseAddress; }
    // Why the built-in server did not start, or empty.
    QString startError() const { return m_startError; }

    // The endpoint of the running session, or null.
    static PowerServiceEndpoint* current();

private:
    struct BuiltInServer;
    std::unique_ptr<BuiltInServer> m_server;
    QString m_baseAddress;
    QString m_builtInBaseAddress;
    QString m_startError;
    double m_timeoutInterval = 60.0;
    PowerServiceEndpoint* m_previous = nullptr;
};
