// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/http/EmbeddedPowerServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

// What the server answered to one request.
struct HttpAnswer {
    int status = 0;
    std::string contentType;
    std::string body;
    std::multimap<std::string, std::string> headers;

    nlohmann::json json() const; // the parsed body; fails the test when it is not JSON
    std::string header(const std::string& name) const;
};

// Starts the real power server on 127.0.0.1, port 0, once for the test suite; waits until it answers and
// stops it after the suite.
class PowerServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static std::string baseAddress();
    static HttpAnswer post(const std::string& path, const std::string& body);
    // Any method, optional extra headers. A request that gets no answer fails the test with the client's
    // error.
    static HttpAnswer send(const std::string& method, const std::string& path, const std::string& body,
                           const std::multimap<std::string, std::string>& headers = {});

private:
    static std::unique_ptr<sorvex::power::EmbeddedPowerServer> server_;
};
