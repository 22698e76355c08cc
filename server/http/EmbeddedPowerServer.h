// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace sorvex::power {

// The HTTP power server, running in background threads of the calling process.
//
// It answers POST /power/power and POST /power/samplesize with the results for the posted study design
// document, and POST /power/sensitivity and POST /power/pairwise with follow-up answers for the same
// results (see PowerService), always as application/json: 200 with the list of results, 400 for a body
// that is not a valid design, 422 for a valid design that cannot be answered, 413 for a body over 1 MiB,
// 404 for another path, 405 for another method, 408 for a request that does not arrive in time. The only 5xx
// status it answers with is 503 (with Retry-After) when it is overloaded: more open connections, or more
// request bodies in memory (from all clients, or from one address), than its options allow.
//
// For its operators it answers GET /healthz with 200 {"status":"ok"} while it takes work and 503 while it
// drains, and GET /metrics with its counts in the Prometheus text format (see ServerMetrics).
class EmbeddedPowerServer {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 0; // 0 picks a free port
        // Worker threads, which read and write the open connections dealt to them in turn; and as many
        // threads in each of the two lanes that compute the answers (see ComputeLanes).
        int threads = 4;
        // Called once per request with a line "METHOD PATH STATUS MICROSECONDSus" (no line break), followed
        // by " ID" for a request with an X-Request-Id (its first 128 bytes, non-printable ones as %XX), from
        // the server's threads; may be empty. STATUS is "-" for a request whose client went away before its
        // answer was computed; a connection refused for overload is logged as "- - 503 0us".
        std::function<void(const std::string& line)> accessLog;

        // The most open connections; a new one beyond them is answered 503 and closed. 0: the limit on open
        // file descriptors less an eighth of it or 64, whichever is more, for the rest of the process.
        int maxConnections = 0;
        // The request bodies held in memory by all connections together; a body beyond is answered 503.
        std::size_t maxBodyMemory = std::size_t{64} << 20;
        // The computation of one request; a design that needs more is answered 422.
        std::chrono::milliseconds maxRequestTime{250};
        // The whole request header within headerTimeout of the request's first byte (of the previous answer,
        // on a kept-alive connection), the whole body within bodyTimeout of the header's end: else 408 and
        // the connection closes. A connection whose read or write waits idleTimeout closes.
        std::chrono::milliseconds headerTimeout{10'000};
        std::chrono::milliseconds bodyTimeout{30'000};
        // After bodyGrace the body must also arrive at bodyMinRate bytes a second at least: else 408.
        std::chrono::milliseconds bodyGrace{1'000};
        std::uint64_t bodyMinRate = 1024;
        // The rate is measured over this last window of the body (within its first window: since its start).
        std::chrono::milliseconds bodyRateWindow{5'000};
        std::chrono::milliseconds idleTimeout{5'000};
    };

    // Starts the HTTP power server on host:port (port 0 = a free port) in background threads; throws
    // std::runtime_error when it cannot listen, std::invalid_argument for a port outside 0..65535, fewer than
    // 1 or more than 256 threads, or a limit or time that is not positive. It accepts connections when this
    // returns.
    static std::unique_ptr<EmbeddedPowerServer> start(const std::string& host = "127.0.0.1", int port = 0,
                                                      int threads = 4);
    static std::unique_ptr<EmbeddedPowerServer> start(const Options& options);

    std::string baseAddress() const; // e.g. "http://127.0.0.1:40123" (no trailing slash)
    int port() const;
    // The page GET /metrics answers, read in this process: safe from any thread while the server runs, and
    // answered even while every worker is busy computing.
    std::string metricsText() const;
    // Stops taking work: closes the listening socket, answers GET /healthz 503, closes every connection after
    // its current answer and those waiting for a next request; then waits until every connection has ended or
    // the time has passed, and stops. Gives whether every connection ended in time.
    bool drain(std::chrono::milliseconds within);
    void stop(); // idempotent; the destructor stops too
    ~EmbeddedPowerServer();

    EmbeddedPowerServer(const EmbeddedPowerServer&) = delete;
    EmbeddedPowerServer& operator=(const EmbeddedPowerServer&) = delete;

private:
    struct Impl;
    explicit EmbeddedPowerServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace sorvex::power
