// SPDX-License-Identifier: GPL-3.0-or-later
// Many clients at once on a server with four worker threads: every client gets the answer for its own
// design, the same one the computation gives directly.

#include "PowerServerFixture.h"
#include "StudyDesignDocument.h"
#include "server/service/PowerService.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

using sorvex::power::PowerService;
using sorvex::power::SolveFor;

class ParallelClientsTest : public PowerServerTest {};

StudyDesignDocument randomDesign(std::mt19937& random, bool solvingForPower) {
    std::uniform_int_distribution<int> groups(2, 10);
    std::uniform_int_distribution<int> size(1, 4);
    std::uniform_real_distribution<double> mean(-5.0, 5.0);
    StudyDesignDocument doc;
    const int k = groups(random);
    for (int i = 0; i < k; ++i) {
        doc.means.push_back(std::to_string(mean(random)));
        doc.relativeSizes.push_back(std::to_string(size(random)));
    }
    doc.variance = std::to_string(1 + size(random) * 4);
    doc.solvingForPower = solvingForPower;
    doc.sampleSizes = {"3", std::to_string(2 + size(random)), "12"};
    doc.nominalPowers = {"0.80", "0.90", "0.95", "0.975"};
    return doc;
}

TEST_F(ParallelClientsTest, EveryClientGetsTheAnswerForItsOwnDesign) {
    constexpr int clients = 16;
    constexpr int requestsPerClient = 20;
    std::atomic<int> correct{0};
    std::vector<std::string> failures(clients);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            std::mt19937 random(1234 + c); // seeded: the same designs on every run
            httplib::Client client(baseAddress());
            client.set_keep_alive(c % 2 == 0); // half the clients keep their connection
            client.set_read_timeout(30, 0);
            for (int r = 0; r < requestsPerClient; ++r) {
                const bool power = (r + c) % 2 == 0;
                const std::string body = randomDesign(random, power).text();
                const auto expected =
                    PowerService::answer(power ? SolveFor::Power : SolveFor::SampleSize, body);
                const auto result =
                    client.Post(power ? "/power/power" : "/power/samplesize", body, "application/json");
                if (!result) {
                    failures[c] += "no answer: " + httplib::to_string(result.error()) + "\n";
                    continue;
                }
                if (result->status != expected.status || result->body != expected.body) {
                    failures[c] += std::to_string(result->status) + " " + result->body + "\n";
                    continue;
                }
                ++correct;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int c = 0; c < clients; ++c)
        EXPECT_EQ(failures[c], "") << "client " << c;
    EXPECT_EQ(correct.load(), clients * requestsPerClient);
}

} // namespace
