// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace sorvex::power {

// What the server counts for its operators, and the page GET /metrics shows them in the Prometheus text
// exposition format (version 0.0.4). Safe to use from every thread of the server.
class ServerMetrics {
public:
    // The route label of requests to a path the server does not serve, so that a client cannot add labels.
    static constexpr std::string_view otherRoute = "other";
    static constexpr const char* contentType = "text/plain; version=0.0.4; charset=utf-8";

    // What the page shows beside the counts: read from the server when the page is made.
    struct Gauges {
        int openConnections = 0;
        int computing = 0;
        std::size_t bodyBytesUsed = 0;
        std::size_t bodyBytesLimit = 0;
        std::uint64_t bodyRefusals = 0; // bodies refused for want of room in the budget
        bool refusingBodies = false;    // one was, a moment ago
        bool draining = false;
    };

    // One answered request: its route label, its status, and the time from its first byte to its answer.
    void recordRequest(std::string_view route, int status, std::chrono::microseconds duration);
    // A request answered 422 because its computation needed more time than one request may take.
    void recordComputeRefusal() { computeRefusals_.fetch_add(1, std::memory_order_relaxed); }
    // A connection beyond the most open connections, answered 503 without being read.
    void recordRefusedConnection() { refusedConnections_.fetch_add(1, std::memory_order_relaxed); }

    std::string text(const Gauges& gauges) const;

private:
    // Upper bounds of the duration histogram's buckets, in seconds; the last bucket (+Inf) is implied.
    static constexpr std::array<double, 11> bucketBounds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                         0.05,   0.1,   0.25,   0.5,   1.0};

    struct Durations {
        std::array<std::uint64_t, bucketBounds.size() + 1> buckets{}; // not cumulative: one count per bucket
        double sum = 0;
        std::uint64_t count = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_; // by route and status
    std::map<std::string, Durations> durations_;                    // by route
    std::atomic<std::uint64_t> computeRefusals_{0};
    std::atomic<std::uint64_t> refusedConnections_{0};
};

} // namespace sorvex::power
