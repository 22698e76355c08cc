#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sorvex::power {

// The HTTP power server, running in background threads of the calling process.
//
// It answers POST /power/power and POST /power/samplesize with the results for the posted study design
// document (see PowerService), always as application/json: 200 with the list of results, 400 for a body
// that is not a valid design, 422 for a valid design that cannot be answered, 413 for a body over 1 MiB,
// 404 for another path, 405 for another method. It never answers with a 5xx status.
class EmbeddedPowerServer {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;    // 0 picks a free port
        int threads = 4; // worker threads; the open connections are dealt to them in turn
        // Called once per request with a line "METHOD PATH STATUS MICROSECONDSus" (no line break), from the
        // worker threads; may be empty.
        std::function<void(const std::string& line)> accessLog;
    };

    // Starts the HTTP power server on host:port (port 0 = a free port) in background threads; throws
    // std::runtime_error when it cannot listen, std::invalid_argument for a port outside 0..65535 or
    // fewer than 1 or more than 256 threads. It accepts connections when this returns.
    static std::unique_ptr<EmbeddedPowerServer> start(const std::string& host = "127.0.0.1", int port = 0,
                                                      int threads = 4);
    static std::unique_ptr<EmbeddedPowerServer> start(const Options& options);

    std::string baseAddress() const; // e.g. "http://127.0.0.1:40123" (no trailing slash)
    int port() const;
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
