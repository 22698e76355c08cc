// SPDX-License-Identifier: GPL-3.0-or-later
// What the server tells its operators: GET /healthz and GET /metrics, against the real server.

#include "ReferenceCases.h"
#include "server/http/EmbeddedPowerServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

using namespace std::chrono_literals;
using sorvex::power::EmbeddedPowerServer;

namespace {

TEST(OperationsTest, HealthAnswersOkAndOnlyToGet) {
    const auto server = EmbeddedPowerServer::start();
    httplib::Client client(server->baseAddress());
    const auto health = client.Get("/healthz");
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "{\"status\":\"ok\"}");
    EXPECT_EQ(health->get_header_value("Content-Type"), "application/json");
    const auto head = client.Head("/healthz");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    const auto posted = client.Post("/healthz", "{}", "application/json");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
    EXPECT_EQ(posted->get_header_value("Allow"), "GET, HEAD");
}

TEST(OperationsTest, MetricsCountRequestsByRouteAndStatusInTheExpositionFormat) {
    EmbeddedPowerServer::Options options;
    options.maxRequestTime = 100ms;
    const auto server = EmbeddedPowerServer::start(options);
    httplib::Client client(server->baseAddress());
    client.set_read_timeout(30, 0);
    const std::string document = StudyDesignDocument::workedExample();
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(client.Post("/power/power", document, "application/json")->status, 200);
    ASSERT_EQ(client.Post("/power/power", costlyDocument(), "application/json")->status, 422);
    ASSERT_EQ(client.Get("/elsewhere")->status, 404);
    ASSERT_EQ(client.Get("/forged\"label")->status, 404); // a path is no label
    ASSERT_EQ(client.Get("/healthz")->status, 200);

    const auto metrics = client.Get("/metrics");
    ASSERT_TRUE(metrics) << httplib::to_string(metrics.error());
    EXPECT_EQ(metrics->status, 200);
    EXPECT_EQ(metrics->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    const std::string& text = metrics->body;
    for (const char* line : {
             "sorvex_power_requests_total{route=\"/power/power\",status=\"200\"} 2\n",
             "sorvex_power_requests_total{route=\"/power/power\",status=\"422\"} 1\n",
             "sorvex_power_requests_total{route=\"other\",status=\"404\"} 2\n",
             "sorvex_power_requests_total{route=\"/healthz\",status=\"200\"} 1\n",
             // Bounds as written, so that a query on le="0.0005" finds its bucket; a histogram for each
             // route.
             "sorvex_power_request_duration_seconds_bucket{route=\"/power/power\",le=\"0.0005\"} ",
             "sorvex_power_request_duration_seconds_bucket{route=\"/power/power\",le=\"1\"} 3\n",
             "sorvex_power_request_duration_seconds_bucket{route=\"/power/power\",le=\"+Inf\"} 3\n",
             "sorvex_power_request_duration_seconds_count{route=\"/power/power\"} 3\n",
             "sorvex_power_request_duration_seconds_count{route=\"other\"} 2\n",
             "sorvex_power_request_duration_seconds_count{route=\"/healthz\"} 1\n",
             "sorvex_power_body_budget_refusals_total 0\n",
             "sorvex_power_refusing_bodies 0\n",
             "sorvex_power_compute_budget_refusals_total 1\n",
             "sorvex_power_computing_requests 0\n", // also after a computation refused for its time
             "sorvex_power_body_budget_used_bytes 0\n",
             "sorvex_power_body_budget_limit_bytes 67108864\n",
             "sorvex_power_draining 0\n",
             "# TYPE sorvex_power_request_duration_seconds histogram\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The one asking, and those of the requests before until the server has seen them close.
    const std::string open = "\nsorvex_power_open_connections ";
    ASSERT_NE(text.find(open), std::string::npos) << text;
    EXPECT_GE(std::stoi(text.substr(text.find(open) + open.size())), 1) << text;

    // Every line is a comment or a sample; each route's buckets only grow, to the route's count; no bound or
    // sum is written with an exponent.
    std::istringstream lines(text);
    const std::regex sample(R"([a-z_]+(\{[a-z]+="[^"\\]*"(,[a-z]+="[^"\\]*")*\})? [0-9.]+)");
    const std::regex bucket(
        R"re(sorvex_power_request_duration_seconds_bucket\{route="([^"]+)",le="([^"]+)"\} ([0-9]+))re");
    std::map<std::string, long> last;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# HELP ", 0) == 0 || line.rfind("# TYPE ", 0) == 0) continue;
        EXPECT_TRUE(std::regex_match(line, sample)) << line;
        std::smatch count;
        if (std::regex_match(line, count, bucket)) {
            EXPECT_GE(std::stol(count[3]), last[count[1]]) << line;
            last[count[1]] = std::stol(count[3]);
        }
    }
    EXPECT_EQ(last, (std::map<std::string, long>{{"/healthz", 1}, {"/power/power", 3}, {"other", 2}}));
}

} // namespace
