// The HTTP side of the server: paths, methods, body limits and encodings. Every answer is JSON.

#include "PowerLimits.h"
#include "PowerServerFixture.h"
#include "StudyDesignDocument.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using nlohmann::json;
using sorvex::power::PowerLimits;

namespace {

class HttpFrontTest : public PowerServerTest {
protected:
    static void expectJsonError(const HttpAnswer& answer, int status) {
        EXPECT_EQ(answer.status, status) << answer.body;
        EXPECT_EQ(answer.contentType, "application/json");
        const json body = answer.json();
        EXPECT_TRUE(body.is_object() && body.contains("error") && body["error"].is_string()) << answer.body;
    }
};

TEST_F(HttpFrontTest, OtherPathsAreNotFound) {
    expectJsonError(send("GET", "/", ""), 404);
    expectJsonError(post("/power", StudyDesignDocument::workedExample()), 404);
    expectJsonError(post("/power/power/", StudyDesignDocument::workedExample()), 404);
    expectJsonError(post("/power/POWER", StudyDesignDocument::workedExample()), 404);
}

TEST_F(HttpFrontTest, OtherMethodsAreNotAllowed) {
    for (const char* method : {"GET", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        SCOPED_TRACE(method);
        const HttpAnswer answer = send(method, "/power/samplesize", "");
        expectJsonError(answer, 405);
        EXPECT_EQ(answer.header("Allow"), "POST");
    }
}

TEST_F(HttpFrontTest, QueryStringIsIgnored) {
    const HttpAnswer answer = post("/power/power?source=script", StudyDesignDocument::workedExample());
    EXPECT_EQ(answer.status, 200) << answer.body;
}

TEST_F(HttpFrontTest, BodyOverTheLimitIsTooLarge) {
    // A valid document padded with blanks to one byte over the limit, and one exactly at the limit.
    std::string body = StudyDesignDocument::workedExample();
    std::string atLimit = body + std::string(PowerLimits::maxBodyBytes - body.size(), ' ');
    std::string overLimit = atLimit + " ";
    EXPECT_EQ(post("/power/power", atLimit).status, 200);
    expectJsonError(post("/power/power", overLimit), 413);
}

TEST_F(HttpFrontTest, ChunkedBodyOverTheLimitIsTooLarge) {
    // Sent in chunks without a length, one chunk past the limit: little enough to fit the socket buffers,
    // so that the client finishes sending before it reads the answer.
    httplib::Client client(baseAddress());
    const std::string chunk(64 * 1024, ' ');
    std::size_t sent = 0;
    const auto result = client.Post(
        "/power/power",
        [&](std::size_t, httplib::DataSink& sink) {
            if (sent > PowerLimits::maxBodyBytes) {
                sink.done();
                return true;
            }
            sent += chunk.size();
            return sink.write(chunk.data(), chunk.size());
        },
        "application/json");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 413);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
}

std::string gzip(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST_F(HttpFrontTest, CompressedBodiesAreReadWithinTheLimit) {
    const std::string document = StudyDesignDocument::workedExample();
    const HttpAnswer plain = post("/power/power", document);
    const HttpAnswer compressed = send("POST", "/power/power", gzip(document),
                                       {{"Content-Encoding", "gzip"}, {"Content-Type", "application/json"}});
    EXPECT_EQ(compressed.status, 200) << compressed.body;
    EXPECT_EQ(compressed.body, plain.body);
    // A few kilobytes that unpack to 8 MiB are refused when the unpacked body passes the limit.
    const std::string bomb = gzip(document + std::string(8 * PowerLimits::maxBodyBytes, ' '));
    ASSERT_LT(bomb.size(), 64u * 1024u);
    expectJsonError(send("POST", "/power/power", bomb, {{"Content-Encoding", "gzip"}}), 413);
}

TEST_F(HttpFrontTest, FormUploadsAreRefused) {
    expectJsonError(send("POST", "/power/power", "--x\r\n\r\n--x--\r\n",
                         {{"Content-Type", "multipart/form-data; boundary=x"}}),
                    415);
}

TEST_F(HttpFrontTest, UnknownContentEncodingIsAnsweredAsJson) {
    const HttpAnswer answer = send("POST", "/power/power", "abc", {{"Content-Encoding", "compress"}});
    EXPECT_EQ(answer.status / 100, 4) << answer.status;
    EXPECT_EQ(answer.contentType, "application/json");
}

TEST_F(HttpFrontTest, ConnectionServesFurtherRequestsAfterErrors) {
    // Bodies that are refused are still read to their end, so the next request on the connection is served.
    httplib::Client client(baseAddress());
    client.set_keep_alive(true);
    const std::string document = StudyDesignDocument::workedExample();
    const std::string tooLarge = document + std::string(PowerLimits::maxBodyBytes, ' ');
    const struct {
        const char* method;
        const char* path;
        const std::string& body;
        int status;
    } requests[] = {
        {"POST", "/power/power", "{", 400},      {"GET", "/power/power", "", 405},
        {"PUT", "/power/power", document, 405},  {"POST", "/elsewhere", document, 404},
        {"POST", "/power/power", tooLarge, 413}, {"POST", "/power/power", document, 200},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(std::string(r.method) + " " + r.path);
        httplib::Request request;
        request.method = r.method;
        request.path = r.path;
        request.body = r.body;
        request.set_header("Content-Type", "application/json");
        const auto result = client.send(request);
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, r.status);
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
        EXPECT_NE(result->get_header_value("Connection"), "close");
    }
}

// Sends raw bytes on a new connection and gives what the server answered until it stops sending.
std::string exchange(int port, const std::string& request) {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(sock, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
        timeval timeout{5, 0};
        setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char buffer[4096];
        // Complete: an interim "100 Continue", or a JSON body after the blank line.
        const auto complete = [&] {
            return answer.find("\r\n\r\n") != std::string::npos &&
                   (answer.rfind("HTTP/1.1 100", 0) == 0 || answer.back() == '}');
        };
        while (!complete()) {
            const ssize_t n = recv(sock, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(sock);
    return answer;
}

TEST_F(HttpFrontTest, ClientThatAsksBeforeSendingIsAnsweredBeforeTheBody) {
    const int port = std::stoi(baseAddress().substr(baseAddress().rfind(':') + 1));
    const std::string tooLarge =
        exchange(port, "POST /power/power HTTP/1.1\r\nHost: test\r\nExpect: 100-continue\r\n"
                       "Content-Type: application/json\r\nContent-Length: 2000000\r\n\r\n");
    EXPECT_EQ(tooLarge.rfind("HTTP/1.1 413", 0), 0u) << tooLarge;
    EXPECT_NE(tooLarge.find("application/json"), std::string::npos) << tooLarge;
    const std::string wrongPath =
        exchange(port, "POST /other HTTP/1.1\r\nHost: test\r\nExpect: 100-continue\r\n"
                       "Content-Length: 10\r\n\r\n");
    EXPECT_EQ(wrongPath.rfind("HTTP/1.1 404", 0), 0u) << wrongPath;
    const std::string accepted =
        exchange(port, "POST /power/power HTTP/1.1\r\nHost: test\r\nExpect: 100-continue\r\n"
                       "Content-Length: 1\r\n\r\n");
    EXPECT_EQ(accepted.rfind("HTTP/1.1 100 Continue", 0), 0u) << accepted;
}

TEST(EmbeddedPowerServerTest, StartsOnAFreePortAndStopsIdempotently) {
    auto first = sorvex::power::EmbeddedPowerServer::start();
    auto second = sorvex::power::EmbeddedPowerServer::start("127.0.0.1", 0, 1);
    EXPECT_GT(first->port(), 0);
    EXPECT_NE(first->port(), second->port());
    EXPECT_EQ(first->baseAddress(), "http://127.0.0.1:" + std::to_string(first->port()));
    httplib::Client client(second->baseAddress());
    const auto result = client.Post("/power/power", StudyDesignDocument::workedExample(), "application/json");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    second->stop();
    second->stop();
    EXPECT_FALSE(httplib::Client(second->baseAddress()).Get("/"));
}

TEST(EmbeddedPowerServerTest, ThrowsWhenItCannotListen) {
    auto running = sorvex::power::EmbeddedPowerServer::start();
    EXPECT_THROW(sorvex::power::EmbeddedPowerServer::start("127.0.0.1", running->port()), std::runtime_error);
    EXPECT_THROW(sorvex::power::EmbeddedPowerServer::start("192.0.2.1", 0), std::runtime_error); // not ours
    EXPECT_THROW(sorvex::power::EmbeddedPowerServer::start("127.0.0.1", 70000), std::invalid_argument);
    EXPECT_THROW(sorvex::power::EmbeddedPowerServer::start("127.0.0.1", 0, 0), std::invalid_argument);
}

} // namespace
