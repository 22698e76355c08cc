// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpListener.h"

#include "HttpConnection.h"
#include "HttpWorker.h"
#include "ListenAddress.h"
#include "server/document/AnswerWriter.h"

#include <boost/asio/post.hpp>

#include <stdexcept>

namespace sorvex::power {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

std::string overloadedAnswer(int retryAfterSeconds) {
    const std::string body = AnswerWriter::error(HttpFront::tooManyConnectionsMessage);
    return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nRetry-After: " +
           std::to_string(retryAfterSeconds) +
           "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace

HttpListener::HttpListener(net::io_context& context, const std::string& host, int port,
                           const std::vector<std::unique_ptr<HttpWorker>>& workers, HttpFront& front)
    : workers_(workers), front_(front), overloaded_(overloadedAnswer(front.retryAfterSeconds)),
      acceptor_(context), retry_(context) {
    // Only SO_REUSEADDR: with SO_REUSEPORT a second server could share a port in use instead of failing to
    // listen.
    const std::string cannotListen = "cannot listen on " + ListenAddress::url(host, port);
    boost::system::error_code ec;
    const auto endpoints = tcp::resolver(context).resolve(
        host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec) throw std::runtime_error(cannotListen + ": " + ec.message());
    for (const auto& entry : endpoints) {
        tcp::acceptor acceptor(context);
        acceptor.open(entry.endpoint().protocol(), ec);
        if (ec) continue;
        acceptor.set_option(net::socket_base::reuse_address(true), ec);
        acceptor.bind(entry.endpoint(), ec);
        if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
        if (ec) continue;
        acceptor_ = std::move(acceptor);
        break;
    }
    if (!acceptor_.is_open())
        throw std::runtime_error(cannotListen + (ec ? ": " + ec.message() : std::string()));
    port_ = acceptor_.local_endpoint().port();
}

void HttpListener::doAccept() {
    HttpWorker& worker = *workers_[next_++ % workers_.size()];
    acceptor_.async_accept(worker.context(),
                           [this, &worker](const boost::system::error_code& ec, tcp::socket socket) {
                               onAccept(ec, std::move(socket), worker);
                           });
}

void HttpListener::onAccept(const boost::system::error_code& ec, tcp::socket socket, HttpWorker& worker) {
    if (ec == net::error::operation_aborted) return;
    if (ec) return doRetry();
    if (front_.openConnections.load(std::memory_order_relaxed) >= front_.maxConnections) {
        refuse(std::move(socket), worker);
        return doAccept();
    }
    front_.openConnections.fetch_add(1, std::memory_order_relaxed);
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    // Started on the worker's own thread, which owns the connection from then on.
    net::post(worker.context(), [&worker, socket = std::move(socket), &front = front_]() mutable {
        std::make_shared<HttpConnection>(std::move(socket), worker, front)->start();
    });
    doAccept();
}

void HttpListener::refuse(tcp::socket socket, HttpWorker& worker) {
    if (front_.refusingConnections.fetch_add(1, std::memory_order_relaxed) < HttpFront::maxRefusing) {
        net::post(worker.context(), [&worker, socket = std::move(socket), &front = front_]() mutable {
            std::make_shared<HttpConnection>(std::move(socket), worker, front, HttpConnection::Role::Refuse)
                ->start();
        });
        return;
    }
    front_.refusingConnections.fetch_sub(1, std::memory_order_relaxed);
    // Without waiting: a fresh connection's send buffer takes the short answer whole. What the client has
    // sent is read first, so that closing does not reset the connection before the answer arrives.
    boost::system::error_code ignored;
    socket.non_blocking(true, ignored);
    char dropped[4096];
    while (socket.read_some(net::buffer(dropped), ignored) > 0) {
    }
    socket.write_some(net::buffer(overloaded_), ignored);
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    socket.close(ignored);
    front_.metrics.recordRefusedConnection();
    if (front_.accessLog) front_.accessLog("- - 503 0us");
}

void HttpListener::stopAccepting() {
    boost::system::error_code ignored;
    retry_.cancel();
    acceptor_.close(ignored); // the pending accept completes with operation_aborted
}

void HttpListener::doRetry() {
    retry_.expires_after(std::chrono::milliseconds(50));
    retry_.async_wait([this](const boost::system::error_code& ec) {
        if (!ec) doAccept();
    });
}

} // namespace sorvex::power
