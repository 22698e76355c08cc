// SPDX-License-Identifier: GPL-3.0-or-later
// The HTTP side of the server: paths, methods, body limits and encodings. Every answer is JSON.

#include "PowerServerFixture.h"
#include "RawConnection.h"
#include "StudyDesignDocument.h"
#include "server/core/PowerLimits.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <sstream>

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

// The data packed as gzip (or, with zlib = true, in zlib's format, as Content-Encoding: deflate has it).
std::string gzip(const std::string& data, bool zlib = false) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, zlib ? 15 : 15 + 16, 8, Z_DEFAULT_STRATEGY);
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
    const HttpAnswer deflated =
        send("POST", "/power/power", gzip(document, true), {{"Content-Encoding", "deflate"}});
    EXPECT_EQ(deflated.body, plain.body);
    // Two gzip members one after the other unpack to their concatenation.
    const std::size_t half = document.size() / 2;
    const HttpAnswer members =
        send("POST", "/power/power", gzip(document.substr(0, half)) + gzip(document.substr(half)),
             {{"Content-Encoding", "gzip"}});
    EXPECT_EQ(members.body, plain.body);
    std::string truncated = gzip(document);
    truncated.resize(truncated.size() / 2);
    expectJsonError(send("POST", "/power/power", truncated, {{"Content-Encoding", "gzip"}}), 400);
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

TEST_F(HttpFrontTest, UnknownContentEncodingIsUnsupported) {
    expectJsonError(send("POST", "/power/power", "abc", {{"Content-Encoding", "compress"}}), 415);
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

// Sends raw bytes on a new connection and gives what the server answered: an interim "100 Continue", or an
// answer up to the end of its JSON body.
std::string exchange(int port, const std::string& request) {
    RawConnection connection(port);
    if (!connection.send(request)) return {};
    return connection.receive([](const std::string& answer) {
        return answer.find("\r\n\r\n") != std::string::npos &&
               (answer.rfind("HTTP/1.1 100", 0) == 0 || answer.back() == '}');
    });
}

// A request hidden in the body of another: answered only when the server reads a body as the next request.
const std::string hiddenRequest = "GET /hidden HTTP/1.1\r\nHost: t\r\n\r\n";

// A chunked POST with the given chunks (and whatever follows them), followed by the hidden request.
const std::string chunkedHead = "POST /power/power HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n";
std::string chunked(const std::string& chunks) {
    return chunkedHead + chunks + hiddenRequest;
}

// A POST whose header ends with the given fields, followed by the hidden request.
std::string withHiddenRequest(const std::string& fields) {
    return "POST /power/power HTTP/1.1\r\nHost: t\r\n" + fields + "\r\n" + hiddenRequest;
}

TEST_F(HttpFrontTest, MalformedRequestsAreAnsweredAsJsonAndClosed) {
    const std::string length = "Content-Length: " + std::to_string(hiddenRequest.size()) + "\r\n";
    const struct {
        const char* name;
        std::string request;
        int status;
    } requests[] = {
        // Only "chunked" tells where a body ends; with any other transfer coding the body must not be read as
        // a
        // request of its own (request smuggling), with or without a length.
        {"transfer coding gzip", withHiddenRequest("Transfer-Encoding: gzip\r\n"), 400},
        {"transfer coding gzip with a length", withHiddenRequest("Transfer-Encoding: gzip\r\n" + length),
         400},
        {"transfer codings chunked, identity", withHiddenRequest("Transfer-Encoding: chunked, identity\r\n"),
         400},
        {"transfer codings chunked, identity with a length",
         withHiddenRequest("Transfer-Encoding: chunked, identity\r\n" + length), 400},
        {"transfer coding x", withHiddenRequest("Transfer-Encoding: x\r\n"), 400},
        {"transfer coding x with a length", withHiddenRequest("Transfer-Encoding: x\r\n" + length), 400},
        {"transfer coding identity", withHiddenRequest("Transfer-Encoding: identity\r\n"), 400},
        {"transfer coding identity with a length",
         withHiddenRequest("Transfer-Encoding: identity\r\n" + length), 400},
        {"empty transfer coding", withHiddenRequest("Transfer-Encoding: \r\n"), 400},
        {"empty transfer coding with a length", withHiddenRequest("Transfer-Encoding: \r\n" + length), 400},
        {"chunked given twice",
         withHiddenRequest("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"), 400},
        {"HTTP/1.1 without Host", "POST /power/power HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", 400},
        {"two Hosts", "GET /power/power HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
        {"unknown method", "FOO /power/power HTTP/1.1\r\nHost: t\r\n\r\n", 400},
        {"not a request line", "garbage\r\n\r\n", 400},
        {"another HTTP version", "POST /power/power HTTP/2.0\r\nHost: t\r\n\r\n", 400},
        {"length that is not a number",
         "POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Length: abc\r\n\r\n", 400},
        // A body whose end two headers tell differently is refused rather than guessed.
        {"length and chunks",
         "POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"
         "0\r\n\r\n",
         400},
        {"chunk size that is not hexadecimal",
         "POST /power/power HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"path too long", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: t\r\n\r\n", 414},
        {"header too large",
         "GET / HTTP/1.1\r\nHost: t\r\nX-Padding: " + std::string(20000, 'a') + "\r\n\r\n", 431},
        // Chunk-size lines and trailers are held to the header limit, each and all extensions together, so
        // that they cannot fill the server's memory or keep it parsing.
        {"chunk line with a 1 MiB extension", chunked("10;" + std::string(1 << 20, 'a') + "\r\n"), 400},
        {"chunk extensions over the limit together", chunked([] {
             std::string chunks;
             for (int i = 0; i < 5; ++i)
                 chunks += "1;" + std::string(4000, 'a') + "\r\n \r\n";
             return chunks;
         }()),
         400},
        {"trailer section over the limit",
         chunked("1\r\n \r\n0\r\nX-Trailer: " + std::string(20000, 'a') + "\r\n\r\n"), 400},
        {"HTTP/1.0 with a transfer coding",
         "POST /power/power HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + hiddenRequest, 400},
        {"empty Host", "GET /power/power HTTP/1.1\r\nHost: \r\n\r\n", 400},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        RawConnection connection(portOf(baseAddress()));
        ASSERT_TRUE(connection.send(r.request));
        const std::string answer = connection.receiveAll();
        const bool http10 = answer.rfind("HTTP/1.0 ", 0) == 0; // closes without saying so
        EXPECT_EQ(answer.substr(0, 9), http10 ? "HTTP/1.0 " : "HTTP/1.1 ") << answer.substr(0, 200);
        EXPECT_EQ(answer.substr(9, 4), std::to_string(r.status) + " ") << answer.substr(0, 200);
        EXPECT_NE(answer.find("Content-Type: application/json\r\n"), std::string::npos) << answer;
        if (!http10) {
            EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
        }
        EXPECT_EQ(answer.find("{\"error\":"), answer.find("\r\n\r\n") + 4) << answer;
        EXPECT_EQ(answer.find("}HTTP/"), std::string::npos) << "a second answer: " << answer;
    }
}

TEST_F(HttpFrontTest, ValidEdgesOfTheSyntaxAreServedAndAnEncodedSlashIsNoSeparator) {
    const std::string document = StudyDesignDocument::workedExample();
    const std::string expected = post("/power/power", document).body;
    const std::string length = "Content-Length: " + std::to_string(document.size()) + "\r\n\r\n";
    const std::string chunks = [&] {
        std::ostringstream hex;
        hex << std::hex << document.size();
        return hex.str() + "\r\n" + document + "\r\n";
    }();
    const struct {
        const char* name;
        std::string request;
        int status;
    } requests[] = {
        {"a trailer field", chunkedHead + chunks + "0\r\nX-Checksum: 5d41402a\r\n\r\n", 200},
        {"a chunk extension",
         chunkedHead + chunks.substr(0, chunks.find('\r')) + ";name=value" +
             chunks.substr(chunks.find('\r')) + "0\r\n\r\n",
         200},
        {"one CRLF before the request line",
         "\r\nPOST /power/power HTTP/1.1\r\nHost: t\r\n" + length + document, 200},
        {"an encoded letter", "POST /power/%70ower HTTP/1.1\r\nHost: t\r\n" + length + document, 200},
        {"an encoded slash", "POST /power%2Fpower HTTP/1.1\r\nHost: t\r\n" + length + document, 404},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        RawConnection connection(portOf(baseAddress()));
        ASSERT_TRUE(connection.send(r.request));
        const std::string answer = connection.receiveAnswer();
        EXPECT_EQ(answer.substr(0, 13), "HTTP/1.1 " + std::to_string(r.status) + " ")
            << answer.substr(0, 200);
        if (r.status == 200) {
            EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), expected);
        }
    }
}

TEST_F(HttpFrontTest, AbsoluteFormTargetsAndHttp10WithoutHostAreServed) {
    const std::string document = StudyDesignDocument::workedExample();
    const std::string expected = post("/power/power", document).body;
    const std::string withLength =
        "Content-Length: " + std::to_string(document.size()) + "\r\n\r\n" + document;
    for (const std::string& request :
         {"POST " + baseAddress() + "/power/power?from=proxy HTTP/1.1\r\nHost: t\r\n" + withLength,
          "POST HTTP://LOCALHOST/power/power HTTP/1.1\r\nHost: t\r\n" + withLength,
          "POST /power/power HTTP/1.0\r\n" + withLength}) {
        SCOPED_TRACE(request.substr(0, request.find('\r')));
        RawConnection connection(portOf(baseAddress()));
        ASSERT_TRUE(connection.send(request));
        const std::string answer = connection.receiveAnswer();
        EXPECT_EQ(answer.substr(answer.find(' ') + 1, 4), "200 ") << answer.substr(0, 200);
        EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), expected);
    }
}

TEST_F(HttpFrontTest, RequestsSentTogetherAreAnsweredInOrder) {
    const std::string document = StudyDesignDocument::workedExample();
    RawConnection connection(portOf(baseAddress()));
    ASSERT_TRUE(connection.send("GET /elsewhere HTTP/1.1\r\nHost: t\r\n\r\n"
                                "POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Length: " +
                                std::to_string(document.size()) + "\r\n\r\n" + document +
                                "HEAD /power/power HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"));
    const std::string answers = connection.receiveAll();
    const std::size_t notFound = answers.find("HTTP/1.1 404 ");
    const std::size_t answered = answers.find("HTTP/1.1 200 ");
    const std::size_t notAllowed = answers.find("HTTP/1.1 405 ");
    EXPECT_EQ(notFound, 0u) << answers;
    EXPECT_NE(answered, std::string::npos) << answers;
    EXPECT_GT(answered, notFound);
    EXPECT_GT(notAllowed, answered);
    EXPECT_NE(answers.find(post("/power/power", document).body), std::string::npos) << answers;
    // The answer to HEAD has the length a GET's would have, and nothing after its header.
    ASSERT_NE(notAllowed, std::string::npos);
    EXPECT_EQ(answers.find("\r\n\r\n", notAllowed) + 4, answers.size()) << answers.substr(notAllowed);
    EXPECT_NE(answers.find("Content-Length: ", notAllowed), std::string::npos);
}

TEST_F(HttpFrontTest, ClientThatAsksBeforeSendingIsAnsweredBeforeTheBody) {
    const int port = portOf(baseAddress());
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

TEST(EmbeddedPowerServerTest, OneThreadServesManyOpenConnections) {
    // A thread is not held by a connection: one that has sent half a request and one kept open between
    // requests leave the only thread free for the others.
    auto server = sorvex::power::EmbeddedPowerServer::start("127.0.0.1", 0, 1);
    RawConnection stalled(server->port());
    ASSERT_TRUE(stalled.send("POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Len"));
    httplib::Client kept(server->baseAddress());
    kept.set_keep_alive(true);
    httplib::Client other(server->baseAddress());
    other.set_keep_alive(true);
    for (httplib::Client* client : {&kept, &other, &kept, &other}) {
        client->set_read_timeout(3, 0);
        const auto result =
            client->Post("/power/power", StudyDesignDocument::workedExample(), "application/json");
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 200);
    }
}

TEST(EmbeddedPowerServerTest, ThrowsWhenItCannotListen) {
    auto running = sorvex::power::EmbeddedPowerServer::start();
    EXPECT_THROW(sorvex::power::EmbeddedPowerServer::start("127.0.0.1", running->port()), std::runtime_error);
    EXPECT_THROW(sorvex::power::EmbeddedPowerServer::start("192.0.2.1", 0), std::runtime_error); // not ours
    EXPECT_THROW(sorvex::power::EmbeddedPowerServer::start("127.0.0.1", 70000), std::invalid_argument);
    EXPECT_THROW(sorvex::power::EmbeddedPowerServer::start("127.0.0.1", 0, 0), std::invalid_argument);
}

} // namespace
