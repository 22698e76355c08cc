// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerServerFixture.h"

#include "StudyDesignDocument.h"

#include <httplib.h>

// Keeps one running server for a whole test suite and turns the HTTP client's results into plain
// HttpAnswer values. SetUpTestSuite has to fill server_ before baseAddress, post or send is used,
// because they dereference it. Each request goes through send, which opens a client of its own, so
// no connection carries over from one request to the next.
std::unique_ptr<sorvex::power::EmbeddedPowerServer> PowerServerTest::server_;

nlohmann::json HttpAnswer::json() const {
    // With exceptions switched off, a text that is not JSON gives a discarded value, which the
    // check below reports as a failure.
    const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << "the body is not JSON: " << body;
    return parsed;
}

std::string HttpAnswer::header(const std::string& name) const {
    // The map compares names exactly, so the case has to match the header as received.
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

void PowerServerTest::SetUpTestSuite() {
    // The answers these tests check do not depend on the time a request may compute; the tests of that
    // limit start servers of their own with it set. A sanitizer build computes many times slower than a
    // user's, so the fixture allows more than the shared server's default.
    sorvex::power::EmbeddedPowerServer::Options options;
    options.maxRequestTime = std::chrono::seconds(30);
    server_ = sorvex::power::EmbeddedPowerServer::start(options);
    // Wait for a first answer: the server is ready when it computes one.
    const HttpAnswer first = post("/power/power", StudyDesignDocument::workedExample());
    ASSERT_EQ(first.status, 200) << first.body;
}

void PowerServerTest::TearDownTestSuite() {
    // The pointer is null when the start did not succeed.
    if (server_) server_->stop();
    server_.reset();
}

std::string PowerServerTest::baseAddress() {
    return server_->baseAddress();
}

HttpAnswer PowerServerTest::post(const std::string& path, const std::string& body) {
    return send("POST", path, body, {{"Accept", "application/json"}});
}

HttpAnswer PowerServerTest::send(const std::string& method, const std::string& path, const std::string& body,
                                 const std::multimap<std::string, std::string>& headers) {
    httplib::Client client(server_->baseAddress());
    client.set_read_timeout(30, 0);
    httplib::Headers requestHeaders(headers.begin(), headers.end());
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = requestHeaders;
    request.body = body;
    // Only a default: a caller that passes its own Content-Type keeps it.
    if (!body.empty() && !request.has_header("Content-Type"))
        request.set_header("Content-Type", "application/json");
    const httplib::Result result = client.send(request);
    HttpAnswer answer;
    if (!result) {
        ADD_FAILURE() << method << " " << path << " got no answer: " << httplib::to_string(result.error());
        // The status stays 0 here, which no real HTTP answer has.
        return answer;
    }
    answer.status = result->status;
    answer.contentType = result->get_header_value("Content-Type");
    answer.body = result->body;
    answer.headers.insert(result->headers.begin(), result->headers.end());
    return answer;
}
