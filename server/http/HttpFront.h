// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RequestBody.h"
#include "ServerMetrics.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace sorvex::power {

class ComputeLanes;

// What the listener and every connection of one server share: the settings they keep to, and the counts by
// which the server bounds what all connections together may hold.
struct HttpFront {
    using AccessLog = std::function<void(const std::string& line)>;

    // Called once per request with "METHOD PATH STATUS MICROSECONDSus", followed by " ID" when the request
    // carries an X-Request-Id (as a proxy in front sets it), from the server's threads; may be empty.
    AccessLog accessLog;

    // A connection that has not sent a byte of its next request for this long closes; so does one whose read
    // or write waits this long.
    std::chrono::milliseconds idleTimeout{5000};
    // The whole request header must arrive within this time of the connection's first byte (or of the
    // previous answer on a kept-alive connection), the whole body within bodyTimeout of the header's end;
    // else 408.
    std::chrono::milliseconds headerTimeout{10000};
    std::chrono::milliseconds bodyTimeout{30000};
    // After bodyGrace, the body must also arrive at minBodyRate bytes a second at least, measured over the
    // last bodyRateWindow (over the time since the body's start, within its first window), so that a client
    // cannot hold a connection and its share of the body memory for the whole bodyTimeout with a few bytes,
    // nor by sending most of a body fast and then a byte now and then.
    std::chrono::milliseconds bodyGrace{1000};
    std::uint64_t minBodyRate = 1024;
    std::chrono::milliseconds bodyRateWindow{5000};
    // The computation of one request; beyond it the request is answered 422.
    std::chrono::milliseconds maxRequestTime{250};
    // Where the answers are computed, apart from the threads that read and write connections.
    ComputeLanes* compute = nullptr;
    // What a client told to come back later (503) is asked to wait, in seconds.
    int retryAfterSeconds = 1;

    // Open connections at most; the listener answers a new one beyond it with 503 and closes it.
    int maxConnections = 1;
    std::atomic<int> openConnections{0};
    // Connections beyond the maximum that are being told so: each is answered 503 and kept for the linger
    // time, so that the client reads the answer rather than a reset. Beyond maxRefusing they are closed at
    // once, so that refusing holds few descriptors.
    static constexpr int maxRefusing = 64;
    static constexpr const char* tooManyConnectionsMessage =
        "the server has as many connections open as it allows; try again shortly";
    std::atomic<int> refusingConnections{0};
    // The bytes of request bodies all connections together hold in memory.
    BodyBudget bodyBudget;

    // Set when the server stops taking work: it answers GET /healthz 503, closes connections after their
    // current answer, and closes those that wait for a next request.
    std::atomic<bool> draining{false};
    // Requests whose answer is being computed now.
    std::atomic<int> computing{0};
    ServerMetrics metrics;

    // The metrics page with the gauges as they are now (GET /metrics); safe from every thread.
    std::string metricsPage() const {
        ServerMetrics::Gauges gauges;
        gauges.openConnections = openConnections.load(std::memory_order_relaxed);
        gauges.computing = computing.load(std::memory_order_relaxed);
        gauges.bodyBytesUsed = bodyBudget.used();
        gauges.bodyBytesLimit = bodyBudget.limit();
        gauges.bodyRefusals = bodyBudget.refusals();
        gauges.refusingBodies = bodyBudget.refusing();
        gauges.draining = draining.load(std::memory_order_relaxed);
        return metrics.text(gauges);
    }
};

} // namespace sorvex::power
