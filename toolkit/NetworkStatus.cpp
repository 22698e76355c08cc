// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkStatus.h"

#include <QHostAddress>
#include <QNetworkInformation>

namespace tk {

namespace {

// Answers whether a request can leave the device through one replaceable, process-wide status
// object. The slot owns that object: instance() fills it with the platform version on first use,
// and install() swaps it.
std::unique_ptr<NetworkStatus>& slot() {
    static std::unique_ptr<NetworkStatus> status;
    return status;
}

bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

NetworkStatus& NetworkStatus::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<PlatformNetworkStatus>();
    return *s;
}

std::unique_ptr<NetworkStatus> NetworkStatus::install(std::unique_ptr<NetworkStatus> status) {
    // The old status is moved out first, since assigning over it would destroy it. Installing null
    // makes the next instance() create a platform status.
    auto previous = std::move(slot());
    slot() = std::move(status);
    return previous;
}

bool PlatformNetworkStatus::isConnectedFor(const QUrl& url) {
    if (isLoopback(url)) return true;
    // Loaded once; without a backend (or without an answer) the request is simply tried.
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace tk
