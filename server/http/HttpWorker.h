// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <list>

namespace sorvex::power {

class HttpConnection;

// One thread's share of the server: its I/O context, the connections dealt to it, and a watchdog that every
// period (a second, or less for shorter deadlines) ends those whose read or write has waited beyond its
// deadline. A deadline is a time kept with the connection, so that the many reads and writes of a request set
// no timer. The watchdog runs only while the worker has connections, so that an idle server does not wake up.
class HttpWorker {
public:
    explicit HttpWorker(std::chrono::milliseconds watchPeriod = std::chrono::seconds(1));
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    boost::asio::io_context& context() { return context_; }
    // Runs the context until stop(); a handler that throws ends only its connection.
    void run();
    void stop() { context_.stop(); }

    // Called by a connection when it starts and ends, on this worker's thread.
    std::list<HttpConnection*>::iterator add(HttpConnection* connection);
    void remove(std::list<HttpConnection*>::iterator at) { connections_.erase(at); }
    // Tells every connection that the server stops taking work; call on this worker's thread.
    void drain();

private:
    // Every period while there are connections: the overdue ones are ended.
    void doWatch();
    void onWatch(const boost::system::error_code& ec);

    // Declared first so that it outlives the context, whose destruction ends the connections still open.
    std::list<HttpConnection*> connections_; // touched only by this worker's thread
    boost::asio::io_context context_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    boost::asio::steady_timer watchdog_;
    bool watching_ = false;
    std::chrono::milliseconds watchPeriod_;
};

} // namespace sorvex::power
