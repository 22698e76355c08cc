// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <memory>

namespace tk {

// Whether the device has a network connection for a request. The application asks the platform;
// a test installs its own to make "no connection" happen without touching the machine's network.
class NetworkStatus {
public:
    virtual ~NetworkStatus() = default;
    // False when a request to this address cannot leave the device because it has no connection.
    virtual bool isConnectedFor(const QUrl& url) = 0;

    static NetworkStatus& instance();
    // Installs a status; returns the previous one (null when none was installed yet).
    static std::unique_ptr<NetworkStatus> install(std::unique_ptr<NetworkStatus> status);
};

// The platform's view: the system's reachability information when it has some. Addresses on this
// machine (loopback) are always reachable.
class PlatformNetworkStatus final : public NetworkStatus {
public:
    bool isConnectedFor(const QUrl& url) override;
};

// A fixed answer, for tests.
class FixedNetworkStatus final : public NetworkStatus {
public:
    explicit FixedNetworkStatus(bool connected) : m_connected(connected) {}
    bool isConnectedFor(const QUrl&) override { return m_connected; }

private:
    bool m_connected;
};

// Installs a status for as long as it lives, then puts the previous one back.
class ScopedNetworkStatus {
public:
    explicit ScopedNetworkStatus(std::unique_ptr<NetworkStatus> status)
        : m_previous(NetworkStatus::install(std::move(status))) {}
    ~ScopedNetworkStatus() { NetworkStatus::install(std::move(m_previous)); }
    ScopedNetworkStatus(const ScopedNetworkStatus&) = delete;
    ScopedNetworkStatus& operator=(const ScopedNetworkStatus&) = delete;

private:
    std::unique_ptr<NetworkStatus> m_previous;
};

} // namespace tk
