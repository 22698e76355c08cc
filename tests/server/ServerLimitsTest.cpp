// SPDX-License-Identifier: GPL-3.0-or-later
// The limits that keep the server available to everyone: deadlines for slow clients, the most open
// connections, the memory for request bodies and the computing time of one request. Each test starts a server
// of its own with limits small enough to be reached in well under a second; the timing checks allow for a
// loaded machine, bounding from both sides only where the bound shows the limit at work.

#include "RawConnection.h"
#include "ReferenceCases.h"
#include "server/core/PowerLimits.h"
#include "server/http/EmbeddedPowerServer.h"
#include "server/http/RequestBody.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using sorvex::power::EmbeddedPowerServer;
using Clock = std::chrono::steady_clock;

namespace {

std::string status(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}

std::string request(const std::string& document) {
    return "POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(document.size()) + "\r\n\r\n" + document;
}

// The worked example padded with blanks to the given size.
std::string paddedDocument(std::size_t size) {
    std::string document = StudyDesignDocument::workedExample();
    return document + std::string(size - document.size(), ' ');
}

// A normal client: one request on a new connection, answered 200.
bool answered(const EmbeddedPowerServer& server) {
    httplib::Client client(server.baseAddress());
    client.set_read_timeout(10, 0);
    const auto result = client.Post("/power/power", StudyDesignDocument::workedExample(), "application/json");
    return result && result->status == 200;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The value of one of the server's gauges, as its metrics page tells it (read in this process, so that it is
// told even while every worker computes).
long gauge(const EmbeddedPowerServer& server, const std::string& name) {
    const std::string text = server.metricsText();
    const std::string line = "\n" + name + " ";
    const std::size_t at = text.find(line);
    return at == std::string::npos ? -1 : std::stol(text.substr(at + line.size()));
}

// Waits until the gauge holds a value for which wanted is true; false when it does not within 5 s.
template <class Wanted>
bool gaugeBecomes(const EmbeddedPowerServer& server, const std::string& name, Wanted wanted) {
    for (const Clock::time_point start = Clock::now(); !wanted(gauge(server, name));
         std::this_thread::yield())
        if (millisecondsSince(start) > 5000) return false;
    return true;
}

struct CutOff {
    std::string answer;
    double afterMs = 0; // from the first byte sent to the server's answer
};

// Sends the head at once and then the trickle one byte every 20 ms, until the server answers or 5 s pass.
CutOff trickle(int port, const std::string& head, const std::string& trickled) {
    RawConnection connection(port);
    CutOff result;
    const Clock::time_point start = Clock::now();
    if (!connection.send(head)) return result;
    for (std::size_t i = 0; millisecondsSince(start) < 5000; ++i) {
        if (connection.readable(20ms)) break;
        if (!connection.send(std::string(1, trickled[i % trickled.size()]))) break;
    }
    result.afterMs = millisecondsSince(start);
    result.answer = connection.receiveAll();
    return result;
}

TEST(ServerLimitsTest, SlowHeaderAndSlowBodyAreCutOffAtTheirDeadlinesWhileOthersAreServed) {
    EmbeddedPowerServer::Options options;
    options.threads = 1;
    options.headerTimeout = 300ms;
    options.bodyTimeout = 300ms;
    options.idleTimeout = 2s; // longer than the trickle's pauses: only the deadlines can end it
    const auto server = EmbeddedPowerServer::start(options);

    CutOff slowHeader, slowBody;
    std::thread header(
        [&] { slowHeader = trickle(server->port(), "POST /power/power HTTP/1.1\r\nX-Slow: ", "a"); });
    std::thread body([&] {
        slowBody = trickle(server->port(),
                           "POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Length: 100000\r\n\r\n", " ");
    });
    for (int normal = 1; normal <= 5; ++normal) // the one thread still serves a normal client meanwhile
        EXPECT_TRUE(answered(*server)) << "normal request " << normal;
    header.join();
    body.join();

    for (const CutOff* cut : {&slowHeader, &slowBody}) {
        SCOPED_TRACE(cut == &slowHeader ? "slow header" : "slow body");
        EXPECT_EQ(status(cut->answer), "HTTP/1.1 408 Request Timeout") << cut->answer;
        EXPECT_NE(cut->answer.find("Connection: close"), std::string::npos);
        EXPECT_NE(cut->answer.find("did not arrive in time"), std::string::npos) << cut->answer;
        EXPECT_GE(cut->afterMs, 250); // not before the deadline (the trickle keeps each read short)
        EXPECT_LT(cut->afterMs, 3000);
    }
}

TEST(ServerLimitsTest, BodySlowerThanTheLeastRateIsCutOffBeforeItsWholeTime) {
    EmbeddedPowerServer::Options options;
    options.bodyTimeout = 20s;
    options.bodyGrace = 100ms;
    options.bodyMinRate = 1024;
    const auto server = EmbeddedPowerServer::start(options);

    // 50 bytes a second.
    const CutOff slow = trickle(
        server->port(), "POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Length: 100000\r\n\r\n", " ");
    EXPECT_EQ(status(slow.answer), "HTTP/1.1 408 Request Timeout") << slow.answer;
    EXPECT_LT(slow.afterMs, 3000);

    // A body sent in parts faster than that is read to its end.
    const std::string whole = request(StudyDesignDocument::workedExample());
    RawConnection parts(server->port());
    const std::size_t part = whole.size() / 4 + 1;
    for (std::size_t at = 0; at < whole.size(); at += part) {
        ASSERT_TRUE(parts.send(whole.substr(at, part)));
        std::this_thread::sleep_for(30ms);
    }
    EXPECT_EQ(status(parts.receiveAnswer()), "HTTP/1.1 200 OK");
}

TEST(ServerLimitsTest, BodySentFastAndThenTrickledIsCutOffAfterTheRateWindow) {
    // Most of a body at once, then a byte every 20 ms: averaged over the whole body the rate stays high for
    // a minute; over the last window it falls below the least rate once the window has passed.
    EmbeddedPowerServer::Options options;
    options.bodyTimeout = 20s;
    options.bodyGrace = 100ms;
    options.bodyMinRate = 1024;
    options.bodyRateWindow = 500ms;
    const auto server = EmbeddedPowerServer::start(options);
    const CutOff slow = trickle(server->port(),
                                "POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Length: 100000\r\n\r\n" +
                                    std::string(60000, ' '),
                                " ");
    EXPECT_EQ(status(slow.answer), "HTTP/1.1 408 Request Timeout") << slow.answer;
    EXPECT_LT(slow.afterMs, 3000);
}

TEST(ServerLimitsTest, ConnectionsBeyondTheMostAreRefusedWhileOpenOnesAreServed) {
    EmbeddedPowerServer::Options options;
    options.maxConnections = 2;
    const auto server = EmbeddedPowerServer::start(options);
    const std::string document = StudyDesignDocument::workedExample();

    RawConnection first(server->port()), second(server->port());
    for (RawConnection* open : {&first, &second}) {
        ASSERT_TRUE(open->send(request(document)));
        ASSERT_EQ(status(open->receiveAnswer()), "HTTP/1.1 200 OK");
    }
    RawConnection third(server->port());
    const std::string refused = third.receiveAll(); // answered and closed without a request
    EXPECT_EQ(status(refused), "HTTP/1.1 503 Service Unavailable") << refused;
    EXPECT_NE(refused.find("Retry-After: 1\r\n"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Content-Type: application/json\r\n"), std::string::npos) << refused;
    EXPECT_NE(refused.find("{\"error\":\"the server has as many connections open"), std::string::npos)
        << refused;

    ASSERT_TRUE(first.send(request(document)));
    EXPECT_EQ(status(first.receiveAnswer()), "HTTP/1.1 200 OK");

    // A connection that ends makes room for a new one, as soon as the server has seen it end.
    second.reset();
    ASSERT_TRUE(gaugeBecomes(*server, "sorvex_power_open_connections", [](long open) { return open == 1; }));
    EXPECT_TRUE(answered(*server));
}

TEST(ServerLimitsTest, BodiesBeyondTheMemoryBudgetAreRefusedUntilItFrees) {
    EmbeddedPowerServer::Options options;
    options.threads = 1;
    options.maxBodyMemory = sorvex::power::PowerLimits::maxBodyBytes; // 1 MiB for all bodies together
    const auto server = EmbeddedPowerServer::start(options);
    const std::string large = paddedDocument(700'000);

    // Two bodies of 700,000 bytes do not fit in the budget together: while one client still sends the last
    // part of its body, one of the two is refused (which one depends on which grows first).
    RawConnection holding(server->port());
    const std::string whole = request(large);
    ASSERT_TRUE(holding.send(whole.substr(0, whole.size() - 100'000)));
    RawConnection other(server->port());
    ASSERT_TRUE(other.send(whole));
    const std::string otherAnswer = other.receiveAnswer();
    ASSERT_TRUE(holding.send(whole.substr(whole.size() - 100'000)));
    const std::string holdingAnswer = holding.receiveAnswer();
    const std::string& refused = status(otherAnswer) == "HTTP/1.1 200 OK" ? holdingAnswer : otherAnswer;
    const std::string& served = &refused == &otherAnswer ? holdingAnswer : otherAnswer;
    EXPECT_EQ(status(served), "HTTP/1.1 200 OK") << served.substr(0, 300);
    EXPECT_EQ(status(refused), "HTTP/1.1 503 Service Unavailable") << refused.substr(0, 300);
    EXPECT_NE(refused.find("Retry-After: 1\r\n"), std::string::npos);
    EXPECT_NE(refused.find("request bodies"), std::string::npos) << refused.substr(0, 300);

    // The memory is given back with the answers: a body of that size fits again.
    RawConnection after(server->port());
    ASSERT_TRUE(after.send(whole));
    EXPECT_EQ(status(after.receiveAnswer()), "HTTP/1.1 200 OK");
}

TEST(ServerLimitsTest, OnePeerAddressHoldsAtMostAQuarterOfTheBodyBudget) {
    EmbeddedPowerServer::Options options;
    options.maxBodyMemory = 4 * sorvex::power::PowerLimits::maxBodyBytes; // a share of 1 MiB an address
    const auto server = EmbeddedPowerServer::start(options);
    const std::string whole = request(paddedDocument(700'000));
    const std::string head = whole.substr(0, whole.size() - 100'000);

    // One connection from 127.0.0.2 holds most of a body of 700,000 bytes; a second one from there does
    // not fit in the address's share beside it, while a client on 127.0.0.1 is served.
    RawConnection holding(server->port(), 5s, "127.0.0.2");
    ASSERT_TRUE(holding.send(head));
    ASSERT_TRUE(gaugeBecomes(*server, "sorvex_power_body_budget_used_bytes", [](long held) {
        return held >= 600'000 - long(sorvex::power::BodyBudget::smallBodyBytes);
    }));
    RawConnection second(server->port(), 5s, "127.0.0.2");
    ASSERT_TRUE(second.send(whole));
    const std::string refused = second.receiveAnswer();
    EXPECT_EQ(status(refused), "HTTP/1.1 503 Service Unavailable") << refused.substr(0, 300);
    EXPECT_NE(refused.find("request bodies from one address"), std::string::npos) << refused.substr(0, 300);
    RawConnection other(server->port());
    ASSERT_TRUE(other.send(whole));
    EXPECT_EQ(status(other.receiveAnswer()), "HTTP/1.1 200 OK");

    ASSERT_TRUE(holding.send(whole.substr(head.size())));
    EXPECT_EQ(status(holding.receiveAnswer()), "HTTP/1.1 200 OK");
}

// A connection that announces a body of 1 MiB and sends 513 KiB of it, as a client holding memory does; set
// once the server has either taken its bytes into the budget or refused it (as its metrics tell).
struct BodyHolder {
    std::unique_ptr<RawConnection> connection;
    bool held = false;

    BodyHolder(const EmbeddedPowerServer& server, const char* from) {
        const long usedBefore = gauge(server, "sorvex_power_body_budget_used_bytes");
        const long refusedBefore = gauge(server, "sorvex_power_body_budget_refusals_total");
        connection = std::make_unique<RawConnection>(server.port(), 5s, from);
        connection->send("POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Length: 1048576\r\n\r\n" +
                         std::string(513 * 1024, ' '));
        // Its bytes beyond the first 64 KiB are counted, in steps up to the whole announced MiB.
        const long counted = (1 << 20) - long(sorvex::power::BodyBudget::smallBodyBytes);
        for (const Clock::time_point start = Clock::now(); millisecondsSince(start) < 5000;) {
            if (gauge(server, "sorvex_power_body_budget_refusals_total") > refusedBefore) return;
            if (gauge(server, "sorvex_power_body_budget_used_bytes") >= usedBefore + counted) {
                held = true;
                return;
            }
            std::this_thread::yield();
        }
    }
};

TEST(ServerLimitsTest, NormalDocumentIsReadWhateverLargerBodiesFromManyAddressesHold) {
    // A budget of 4 MiB (a share of 1 MiB an address) held by clients that each send half of a body of 1 MiB
    // and keep it: from 4 addresses, several connections each (each address's share is full), and from 39
    // addresses, one each (the whole budget is full). A document is read all the same, a larger body is not,
    // and /healthz tells that bodies are refused.
    const struct {
        const char* what;
        int addresses;
        int perAddress;
    } attacks[] = {{"4 addresses", 4, 4}, {"39 addresses", 39, 1}};
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.what);
        EmbeddedPowerServer::Options options;
        options.maxBodyMemory = 4 * sorvex::power::PowerLimits::maxBodyBytes;
        const auto server = EmbeddedPowerServer::start(options);
        std::vector<std::string> sources;
        for (int a = 0; a < attack.addresses; ++a)
            sources.push_back("127.0.0." + std::to_string(2 + a));
        std::vector<std::unique_ptr<BodyHolder>> holders;
        int held = 0;
        for (const std::string& source : sources)
            for (int c = 0; c < attack.perAddress; ++c) {
                holders.push_back(std::make_unique<BodyHolder>(*server, source.c_str()));
                held += holders.back()->held;
            }
        EXPECT_EQ(held, 4); // a quarter of the budget each, or the whole budget
        EXPECT_EQ(gauge(*server, "sorvex_power_body_budget_refusals_total"),
                  attack.addresses * attack.perAddress - 4);

        for (int normal = 0; normal < 20; ++normal)
            ASSERT_TRUE(answered(*server)) << "normal request " << normal;
        RawConnection larger(server->port());
        ASSERT_TRUE(larger.send(request(paddedDocument(400'000))));
        EXPECT_EQ(status(larger.receiveAnswer()), "HTTP/1.1 503 Service Unavailable");
        httplib::Client client(server->baseAddress());
        const auto health = client.Get("/healthz");
        ASSERT_TRUE(health);
        EXPECT_EQ(health->status, 200);
        EXPECT_EQ(health->body, "{\"status\":\"ok\",\"refusingBodies\":true}");
    }
}

TEST(ServerLimitsTest, ChunkFramingIsHeldToTheBodyItBrings) {
    const std::string document = StudyDesignDocument::workedExample();
    const auto chunked = [](const std::string& body, std::size_t size) {
        std::string out;
        char line[32];
        for (std::size_t at = 0; at < body.size(); at += size) {
            const std::string part = body.substr(at, size);
            std::snprintf(line, sizeof line, "%zx\r\n", part.size());
            out += line + part + "\r\n";
        }
        return out + "0\r\n\r\n";
    };
    const std::string head = "POST /power/power HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char* what;
        std::string body;
        const char* status;
        const char* says;
    } cases[] = {
        {"the document in chunks of 64 bytes", chunked(document, 64), "HTTP/1.1 200 OK", "actualPower"},
        {"20,000 chunks of one byte", chunked(std::string(20'000 - document.size(), ' ') + document, 1),
         "HTTP/1.1 400 Bad Request", "the request's chunks are too small"},
        // Refused as soon as the size is read: nothing of the chunk follows.
        {"a chunk of 2^64 - 1 bytes", "FFFFFFFFFFFFFFFF\r\n", "HTTP/1.1 413 Payload Too Large",
         "larger than the limit"},
        {"a chunk beyond the 64 MiB read of a body", "4000001\r\n", "HTTP/1.1 413 Payload Too Large",
         "larger than the limit"},
    };
    const auto server = EmbeddedPowerServer::start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.send(head + c.body));
        const std::string answer = connection.receiveAnswer();
        EXPECT_EQ(status(answer), c.status) << answer.substr(0, 300);
        EXPECT_NE(answer.find(c.says), std::string::npos) << answer.substr(0, 300);
    }
}

TEST(ServerLimitsTest, CostlyComputationDelaysNoCheapAnswerOnTheSameThread) {
    // One thread for the connections: while a costly request computes, another connection on the same thread
    // is read and answered, and so is a second costly one that waits for the first.
    EmbeddedPowerServer::Options options;
    options.threads = 1;
    options.maxRequestTime = 60s; // the costly design computes for about 2 s
    const auto server = EmbeddedPowerServer::start(options);
    RawConnection costly(server->port(), 30s), second(server->port(), 30s);
    ASSERT_TRUE(costly.send(request(costlyDocument())));
    ASSERT_TRUE(gaugeBecomes(*server, "sorvex_power_computing_requests",
                             [](long computing) { return computing == 1; }));
    ASSERT_TRUE(second.send(request(costlyDocument())));
    for (int normal = 0; normal < 5; ++normal) {
        RawConnection cheap(server->port());
        ASSERT_TRUE(cheap.send(request(StudyDesignDocument::workedExample())));
        EXPECT_EQ(status(cheap.receiveAnswer()), "HTTP/1.1 200 OK");
    }
    EXPECT_FALSE(costly.readable(0ms)); // still computing
    costly.reset();
    second.reset();
}

TEST(ServerLimitsTest, CostlyDesignIsAnswered422WhenItsComputingTimeIsSpent) {
    EmbeddedPowerServer::Options options;
    options.maxRequestTime = 100ms;
    const auto server = EmbeddedPowerServer::start(options);
    httplib::Client client(server->baseAddress());
    client.set_read_timeout(30, 0);
    const Clock::time_point start = Clock::now();
    const auto result = client.Post("/power/power", costlyDocument(), "application/json");
    const double tookMs = millisecondsSince(start);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 422) << result->body;
    EXPECT_NE(result->body.find("the design needs more computing than one request may take (100 ms)"),
              std::string::npos)
        << result->body;
    EXPECT_LT(tookMs, 1500); // the whole computation takes about 2 s
}

TEST(ServerLimitsTest, ClientThatResetsDuringAComputationFreesItsWorker) {
    std::mutex mutex;
    std::vector<std::string> log;
    EmbeddedPowerServer::Options options;
    options.threads = 1;
    options.maxRequestTime = 60s; // only the client's going can stop the computation early
    options.accessLog = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(line);
    };
    const auto server = EmbeddedPowerServer::start(options);

    RawConnection leaving(server->port());
    ASSERT_TRUE(leaving.send(request(costlyDocument())));
    // The request is read and its computation begun.
    ASSERT_TRUE(gaugeBecomes(*server, "sorvex_power_computing_requests",
                             [](long computing) { return computing == 1; }));
    leaving.reset();
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(answered(*server));
    EXPECT_LT(millisecondsSince(start), 1000); // not after the 2 s the costly computation would take

    // The reset request is logged once its computation has noticed (within a few milliseconds), with no
    // status: nothing was sent.
    const auto loggedUnanswered = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.rfind("POST /power/power - ", 0) == 0;
        });
    };
    for (const Clock::time_point wait = Clock::now(); !loggedUnanswered() && millisecondsSince(wait) < 1000;)
        std::this_thread::yield();
    EXPECT_TRUE(loggedUnanswered());
}

TEST(ServerLimitsTest, OptionsOutsideTheirRangeAreRefused) {
    for (const auto& change : std::vector<void (*)(EmbeddedPowerServer::Options&)>{
             [](EmbeddedPowerServer::Options& o) { o.maxConnections = -1; },
             [](EmbeddedPowerServer::Options& o) { o.maxBodyMemory = 1000; },
             [](EmbeddedPowerServer::Options& o) { o.maxRequestTime = 0ms; },
             [](EmbeddedPowerServer::Options& o) { o.headerTimeout = -1ms; },
             [](EmbeddedPowerServer::Options& o) { o.bodyRateWindow = 0ms; },
         }) {
        EmbeddedPowerServer::Options options;
        change(options);
        EXPECT_THROW(EmbeddedPowerServer::start(options), std::invalid_argument);
    }
}

} // namespace
