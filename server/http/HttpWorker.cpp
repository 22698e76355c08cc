// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpWorker.h"

#include "HttpConnection.h"

#include <chrono>
#include <exception>

namespace sorvex::power {

HttpWorker::HttpWorker(std::chrono::milliseconds watchPeriod)
    : context_(1), work_(boost::asio::make_work_guard(context_)), watchdog_(context_),
      watchPeriod_(watchPeriod) {}

void HttpWorker::run() {
    for (;;) {
        try {
            context_.run();
            return;
        } catch (const std::exception&) {
            // A handler that throws ends only its connection; the thread goes on serving the others.
        }
    }
}

std::list<HttpConnection*>::iterator HttpWorker::add(HttpConnection* connection) {
    if (!watching_) doWatch();
    return connections_.insert(connections_.end(), connection);
}

void HttpWorker::drain() {
    // A connection may end while told, taking itself out of the list.
    for (auto it = connections_.begin(); it != connections_.end();)
        (*it++)->drain();
}

void HttpWorker::doWatch() {
    watching_ = true;
    watchdog_.expires_after(watchPeriod_);
    watchdog_.async_wait([this](const boost::system::error_code& ec) { onWatch(ec); });
}

void HttpWorker::onWatch(const boost::system::error_code& ec) {
    watching_ = false;
    if (ec) return;
    const auto now = std::chrono::steady_clock::now();
    for (HttpConnection* connection : connections_)
        connection->checkDeadline(now);
    if (!connections_.empty()) doWatch();
}

} // namespace sorvex::power
