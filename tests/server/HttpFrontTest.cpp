// The HTTP side of the server: paths, methods, body limits and encodings. Every answer is JSON.

#include "PowerLimits.h"
#include "PowerServerFixture.h"
#include "StudyDesignDocument.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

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
    httplib::Client client(baseAddress());
    const std::string chunk(64 * 1024, ' ');
    std::size_t sent = 0;
    const auto result = client.Post(
        "/power/power",
        [&](std::size_t, httplib::DataSink& sink) {
            if (sent > 2 * PowerLimits::maxBodyBytes) {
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
    const HttpAnswer compressed =
        send("POST", "/power/power", gzip(document), {{"Content-Encoding", "gzip"}, {"Content-Type", "application/json"}});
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

TEST_F(HttpFrontTest, ConnectionServesFurtherRequestsAfterAnError) {
    httplib::Client client(baseAddress());
    client.set_keep_alive(true);
    const std::string document = StudyDesignDocument::workedExample();
    const auto bad = client.Post("/power/power", "{", "application/json");
    ASSERT_TRUE(bad) << httplib::to_string(bad.error());
    EXPECT_EQ(bad->status, 400);
    const auto missing = client.Get("/power/power");
    ASSERT_TRUE(missing) << httplib::to_string(missing.error());
    EXPECT_EQ(missing->status, 405);
    const auto good = client.Post("/power/power", document, "application/json");
    ASSERT_TRUE(good) << httplib::to_string(good.error());
    EXPECT_EQ(good->status, 200);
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
