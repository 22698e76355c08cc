// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HttpFront.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <memory>
#include <string>
#include <vector>

namespace sorvex::power {

class HttpWorker;

// Accepts the connections of one listening socket on a context of its own, and deals them to the workers in
// turn, so that a request is read, answered and written by one thread without handing it to another, and a
// long request on a worker does not hold up new clients. Beyond front.maxConnections open connections a new
// one is answered 503 Service Unavailable with Retry-After and closed.
class HttpListener {
public:
    // Binds host:port (port 0 = a free port) on the first address the host resolves to that can be bound;
    // throws std::runtime_error when none can.
    HttpListener(boost::asio::io_context& context, const std::string& host, int port,
                 const std::vector<std::unique_ptr<HttpWorker>>& workers, HttpFront& front);
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    int port() const { return port_; }
    void start() { doAccept(); }
    // Closes the listening socket; call on the listener's own context.
    void stopAccepting();

private:
    // Waits for the next connection, to be owned by the next worker.
    void doAccept();
    void onAccept(const boost::system::error_code& ec, boost::asio::ip::tcp::socket socket,
                  HttpWorker& worker);
    // A connection beyond the maximum: answered 503 by a worker, or answered and closed at once when many are
    // being refused already, so that it holds no descriptor; the open connections go on being served.
    void refuse(boost::asio::ip::tcp::socket socket, HttpWorker& worker);
    // Out of file descriptors, or a connection reset before it was accepted: tries again shortly, without
    // spinning.
    void doRetry();

    const std::vector<std::unique_ptr<HttpWorker>>& workers_;
    HttpFront& front_;
    const std::string overloaded_; // the whole answer to a connection refused at once
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    std::size_t next_ = 0;
    int port_ = 0;
};

} // namespace sorvex::power
