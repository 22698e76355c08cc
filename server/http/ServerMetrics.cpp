// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerMetrics.h"

#include <charconv>

namespace sorvex::power {

namespace {

// A value in the exposition format: the shortest decimal without an exponent that reads back to it ("0.0005",
// not "0.00050000000000000001" or "5e-04"), so that a query names a bucket as it is written.
std::string number(double value) {
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return error == std::errc() ? std::string(text, end) : std::string("NaN");
}

// A label value, escaped as the exposition format wants (backslash, double quote and line feed).
std::string labelValue(std::string_view value) {
    std::string out;
    for (const char c : value) {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

void describe(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

} // namespace

void ServerMetrics::recordRequest(std::string_view route, int status, std::chrono::microseconds duration) {
    const double seconds = static_cast<double>(duration.count()) / 1e6;
    std::size_t bucket = 0;
    while (bucket < bucketBounds.size() && seconds > bucketBounds[bucket])
        ++bucket;
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[{std::string(route), status}];
    Durations& durations = durations_[std::string(route)];
    ++durations.buckets[bucket];
    durations.sum += seconds;
    ++durations.count;
}

std::string ServerMetrics::text(const Gauges& gauges) const {
    std::string out;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        describe(out, "sorvex_power_requests_total", "counter", "Requests answered, by route and status.");
        for (const auto& [key, count] : requests_)
            out += "sorvex_power_requests_total{route=\"" + labelValue(key.first) + "\",status=\"" +
                   std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";
        describe(out, "sorvex_power_request_duration_seconds", "histogram",
                 "Time from a request's first byte to its answer, by route.");
        for (const auto& [route, durations] : durations_) {
            const std::string label = "route=\"" + labelValue(route) + "\"";
            std::uint64_t cumulative = 0;
            for (std::size_t i = 0; i < durations.buckets.size(); ++i) {
                cumulative += durations.buckets[i];
                out += "sorvex_power_request_duration_seconds_bucket{" + label + ",le=\"" +
                       (i < bucketBounds.size() ? number(bucketBounds[i]) : std::string("+Inf")) + "\"} " +
                       std::to_string(cumulative) + "\n";
            }
            out += "sorvex_power_request_duration_seconds_sum{" + label + "} " + number(durations.sum) + "\n";
            out += "sorvex_power_request_duration_seconds_count{" + label + "} " +
                   std::to_string(durations.count) + "\n";
        }
    }
    describe(out, "sorvex_power_open_connections", "gauge", "Connections open and being served.");
    out += "sorvex_power_open_connections " + std::to_string(gauges.openConnections) + "\n";
    describe(out, "sorvex_power_computing_requests", "gauge", "Requests whose answer is being computed.");
    out += "sorvex_power_computing_requests " + std::to_string(gauges.computing) + "\n";
    describe(out, "sorvex_power_body_budget_used_bytes", "gauge",
             "Bytes of request bodies held in memory by all connections together, beyond the first 64 KiB of "
             "each.");
    out += "sorvex_power_body_budget_used_bytes " + std::to_string(gauges.bodyBytesUsed) + "\n";
    describe(out, "sorvex_power_body_budget_limit_bytes", "gauge",
             "The most bytes of request bodies the server holds in memory.");
    out += "sorvex_power_body_budget_limit_bytes " + std::to_string(gauges.bodyBytesLimit) + "\n";
    describe(
        out, "sorvex_power_body_budget_refusals_total", "counter",
        "Request bodies answered 503 for want of room in the memory for bodies (or the sender's share).");
    out += "sorvex_power_body_budget_refusals_total " + std::to_string(gauges.bodyRefusals) + "\n";
    describe(out, "sorvex_power_refusing_bodies", "gauge",
             "1 while request bodies are being refused for want of room (one was in the last 5 seconds).");
    out += std::string("sorvex_power_refusing_bodies ") + (gauges.refusingBodies ? "1" : "0") + "\n";
    describe(out, "sorvex_power_compute_budget_refusals_total", "counter",
             "Requests answered 422 because their computation needed more time than one request may take.");
    out += "sorvex_power_compute_budget_refusals_total " +
           std::to_string(computeRefusals_.load(std::memory_order_relaxed)) + "\n";
    describe(out, "sorvex_power_refused_connections_total", "counter",
             "Connections beyond the most open connections, answered 503 without being read.");
    out += "sorvex_power_refused_connections_total " +
           std::to_string(refusedConnections_.load(std::memory_order_relaxed)) + "\n";
    describe(out, "sorvex_power_draining", "gauge",
             "1 while the server finishes its requests before it stops.");
    out += std::string("sorvex_power_draining ") + (gauges.draining ? "1" : "0") + "\n";
    return out;
}

} // namespace sorvex::power
