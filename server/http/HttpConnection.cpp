// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpConnection.h"

#include "ComputeLanes.h"
#include "HttpText.h"
#include "HttpWorker.h"
#include "server/core/ComputeBudget.h"
#include "server/document/AnswerWriter.h"
#include "server/service/PowerService.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/write.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace sorvex::power {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;

// Counts one in a gauge for as long as it lives: a request in sorvex_power_computing_requests while its
// answer is computed, whatever way the computation ends.
class CountedWhileAlive {
public:
    explicit CountedWhileAlive(std::atomic<int>& gauge) : gauge_(gauge) {
        gauge_.fetch_add(1, std::memory_order_relaxed);
    }
    ~CountedWhileAlive() { gauge_.fetch_sub(1, std::memory_order_relaxed); }
    CountedWhileAlive(const CountedWhileAlive&) = delete;
    CountedWhileAlive& operator=(const CountedWhileAlive&) = delete;

private:
    std::atomic<int>& gauge_;
};
namespace net = boost::asio;

constexpr std::string_view healthPath = "/healthz";
constexpr std::string_view metricsPath = "/metrics";
// The request line and header fields together; a longer target than maxTargetBytes is answered with 414. A
// chunk-size line with its extensions, the trailer section, and all chunk extensions of a request together
// are held to the same limit.
constexpr std::uint32_t maxHeaderBytes = 16 * 1024;
constexpr std::size_t maxTargetBytes = 8 * 1024;
// A connection closes after this many answers, so that other clients get their turn with a new connection.
constexpr int maxRequestsPerConnection = 1000;
// After a connection is closed for a refused body, what the client still sends is read and dropped for up to
// this time, so that the answer is not lost to a reset from unread data.
constexpr std::chrono::seconds lingerTime{2};
// ... and for up to this many bytes: a client that sends on as fast as it can after its refusal (one sending
// tiny chunks) costs no more than reading one body.
constexpr std::size_t lingerBytes = 1 << 20;
// The chunked framing a body may come with: twice its bytes and this much more (a document in chunks of 64
// bytes brings a tenth of its size; in chunks of one byte, five times it).
constexpr std::uint64_t framingAllowance = 8 * 1024;
// Room for a whole study design document, so that one read usually brings in the whole request.
constexpr std::size_t readSize = 16 * 1024;

const char* const notHttpMessage = "the request is not a valid HTTP request";
// Longest X-Request-Id that is logged.
constexpr std::size_t maxRequestIdBytes = 128;

std::string tooLargeMessage() {
    return "the body is larger than the limit of " + std::to_string(PowerLimits::maxBodyBytes) + " bytes";
}

// "10 s", "300 ms"
std::string shown(std::chrono::milliseconds time) {
    if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " s";
    return std::to_string(time.count()) + " ms";
}

// The peer whose connections share a part of the body budget: an IPv4 address, or the /64 network of an
// IPv6 one, since a single host or site is commonly given a whole /64 and could use a new address for every
// connection.
std::string peerOf(const net::ip::address& address) {
    if (!address.is_v6() || address.to_v6().is_v4_mapped()) return address.to_string();
    net::ip::address_v6::bytes_type bytes = address.to_v6().to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return net::ip::address_v6(bytes).to_string() + "/64";
}

bool isStatusPath(std::string_view path) {
    return path == healthPath || path == metricsPath;
}

std::string_view view(beast::string_view text) {
    return {text.data(), text.size()};
}

// The methods of HTTP/1.1 and PATCH; a request with any other method is answered as one that is not HTTP.
bool isHttpMethod(http::verb method) {
    switch (method) {
    case http::verb::get:
    case http::verb::head:
    case http::verb::post:
    case http::verb::put:
    case http::verb::delete_:
    case http::verb::connect:
    case http::verb::options:
    case http::verb::trace:
    case http::verb::patch:
        return true;
    default:
        return false;
    }
}

} // namespace

HttpConnection::HttpConnection(net::ip::tcp::socket socket, HttpWorker& worker, HttpFront& front, Role role)
    : socket_(std::move(socket)), worker_(worker), front_(front), role_(role) {
    buffer_.reserve(readSize);
    registered_ = worker_.add(this);
    if (role_ == Role::Serve) {
        beast::error_code ec;
        const auto remote = socket_.remote_endpoint(ec);
        peer_ = front_.bodyBudget.peer(ec ? std::string() : peerOf(remote.address()));
    }
    onChunkHeader_ = [this](std::uint64_t size, beast::string_view extensions, beast::error_code& ec) {
        extensionBytes_ += extensions.size();
        if (size == 0) lastChunk_ = true;
        if (extensionBytes_ > maxHeaderBytes) {
            framingTooLong_ = true;
            ec = http::error::bad_chunk_extension;
        } else if (size > RequestBody::maxDrainedBytes -
                              std::min(RequestBody::maxDrainedBytes, parser_->get().body().received)) {
            // More than the server reads of a body: refused now rather than waited for.
            ec = http::error::body_limit;
        }
    };
}

HttpConnection::~HttpConnection() {
    worker_.remove(registered_);
    (role_ == Role::Serve ? front_.openConnections : front_.refusingConnections)
        .fetch_sub(1, std::memory_order_relaxed);
}

void HttpConnection::start() {
    if (role_ == Role::Refuse) {
        start_ = Clock::now();
        return answer(503, HttpFront::tooManyConnectionsMessage, true);
    }
    nextRequest();
}

void HttpConnection::checkDeadline(Clock::time_point now) {
    if (waiting_ == Waiting::None || now <= deadline_) return;
    beast::error_code ignored;
    if (waiting_ == Waiting::Read && (phase_ == Phase::Header || phase_ == Phase::Body)) {
        timedOut_ = true;
        socket_.cancel(ignored); // the read completes at once, and onRead answers 408
    } else {
        socket_.close(ignored); // the waiting operation completes with an error and the connection ends
    }
}

void HttpConnection::drain() {
    if (phase_ != Phase::Idle || waiting_ != Waiting::Read || requestArriving()) return;
    // A cancel, not a close: a read that has already taken the first bytes of a request completes with them
    // (its handler may be queued behind this one), and that request is answered; a read still waiting
    // completes with an error and the connection ends.
    beast::error_code ignored;
    socket_.cancel(ignored);
}

// Whether bytes of a next request wait in the socket unread: a connection idle to us is then not idle to its
// client, whose request a drain finishes rather than cuts off.
bool HttpConnection::requestArriving() {
    beast::error_code ec;
    return socket_.available(ec) > 0 && !ec;
}

void HttpConnection::waitFor(Waiting what, Clock::time_point deadline) {
    waiting_ = what;
    deadline_ = std::min(deadline, Clock::now() + front_.idleTimeout);
}

// The first time at which the body, with nothing more arriving, falls below the least rate: within the first
// window, when the bytes so far are fewer than the rate gives for the time since the body's start; after it,
// when the bytes of the last window are fewer than the rate gives for a window.
HttpConnection::Clock::time_point HttpConnection::bodyDeadlineNow() const {
    const std::uint64_t received = parser_->get().body().received;
    const auto window = front_.bodyRateWindow;
    const std::uint64_t perWindow = front_.minBodyRate * static_cast<std::uint64_t>(window.count()) / 1000;
    Clock::time_point falls;
    if (received < perWindow) {
        falls = bodyStart_ + std::chrono::milliseconds(received * 1000 / front_.minBodyRate);
    } else {
        // The window must start after the last point at which no more than received - perWindow had
        // arrived.
        falls = lastBodyRead_ + window;
        for (const BodyProgress& point : bodyProgress_)
            if (point.received > received - perWindow) {
                falls = point.at + window;
                break;
            }
    }
    return std::min(bodyDeadline_, std::max(falls, bodyStart_ + front_.bodyGrace));
}

// One point every sixteenth of a window at most, so that a body sent in many small reads keeps few; a read
// that is not kept as a point only makes the rate look lower than it is by what arrived in that sixteenth.
void HttpConnection::noteBodyProgress() {
    const Clock::time_point now = Clock::now();
    const std::uint64_t received = parser_->get().body().received;
    if (bodyProgress_.empty()) bodyProgress_.push_back({bodyStart_, 0});
    if (received > bodyProgress_.back().received) {
        lastBodyRead_ = now;
        if (now - bodyProgress_.back().at >= front_.bodyRateWindow / 16)
            bodyProgress_.push_back({now, received});
    }
    // Only the last point at or before a window ago, and those after it, can tell a deadline.
    while (bodyProgress_.size() >= 2 && bodyProgress_[1].at <= now - front_.bodyRateWindow)
        bodyProgress_.pop_front();
}

void HttpConnection::beginHeader() {
    phase_ = Phase::Header;
    if (headerDeadline_ == Clock::time_point::max()) headerDeadline_ = Clock::now() + front_.headerTimeout;
}

void HttpConnection::nextRequest() {
    parser_.emplace();
    parser_->header_limit(maxHeaderBytes);
    // Counted by RequestBody, as sent. Not boost::none: Boost 1.74 compares a content length with it as
    // larger than no limit.
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    parser_->get().body().budget = &front_.bodyBudget;
    parser_->get().body().peer = peer_.get();
    parser_->on_chunk_header(onChunkHeader_);
    headerSeen_ = false;
    blankLineSkipped_ = false;
    extensionBytes_ = 0;
    framingTooLong_ = false;
    framingBytes_ = 0;
    lastChunk_ = false;
    framingOutOfProportion_ = false;
    requestId_.clear();
    bodyProgress_.clear();
    method_.clear();
    path_.clear();
    head_ = false;
    phase_ = Phase::Idle;
    parse();
}

void HttpConnection::doRead() {
    if (phase_ == Phase::Idle && buffer_.size() == 0 && front_.draining.load(std::memory_order_relaxed) &&
        !requestArriving()) {
        beast::error_code ignored;
        socket_.close(ignored);
        return;
    }
    if (phase_ == Phase::Body) noteBodyProgress();
    waitFor(Waiting::Read, phase_ == Phase::Header ? headerDeadline_
                           : phase_ == Phase::Body ? bodyDeadlineNow()
                                                   : Clock::time_point::max());
    socket_.async_read_some(buffer_.prepare(readSize),
                            [self = shared_from_this()](const beast::error_code& ec, std::size_t size) {
                                self->onRead(ec, size);
                            });
}

void HttpConnection::onRead(const beast::error_code& ec, std::size_t size) {
    waiting_ = Waiting::None;
    buffer_.commit(size);
    if (timedOut_) {
        if (!headerSeen_) start_ = Clock::now();
        return refuse({408,
                       "the request did not arrive in time: the server waits " + shown(front_.headerTimeout) +
                           " for a request header, and " + shown(front_.bodyTimeout) + " for its body at " +
                           std::to_string(front_.minBodyRate) + " bytes a second at least after the first " +
                           shown(front_.bodyGrace),
                       true});
    }
    if (ec) return; // the client went away or stalled: the connection closes
    parse();
}

void HttpConnection::parse() {
    // One CRLF before a request line is ignored (RFC 9112 section 2.2), as a client may send one after a
    // body.
    if (phase_ == Phase::Idle && !blankLineSkipped_ && buffer_.size() > 0) {
        const auto* data = static_cast<const char*>(buffer_.data().data());
        if (data[0] == '\r' && buffer_.size() < 2) return doRead();
        if (data[0] == '\r' && data[1] == '\n') {
            buffer_.consume(2);
            blankLineSkipped_ = true;
        }
    }
    if (phase_ == Phase::Idle && buffer_.size() > 0) beginHeader();
    while (buffer_.size() > 0) {
        beast::error_code ec;
        // After the header, the parser takes one piece at a time: a chunk-size line, chunk data, or the
        // last chunk with the trailer section. What is not body data is held to the header limit.
        const bool inBody = headerSeen_;
        const std::uint64_t bodyBefore = inBody ? parser_->get().body().received : 0;
        const std::size_t extensionsBefore = extensionBytes_;
        const bool chunksBefore = inBody && parser_->chunked() && !lastChunk_;
        const std::size_t used = parser_->put(buffer_.data(), ec);
        buffer_.consume(used);
        if (inBody && !ec && used - (parser_->get().body().received - bodyBefore) > maxHeaderBytes) {
            framingTooLong_ = true;
            return refuse(refusalOfParseError(ec));
        }
        if (chunksBefore && !ec) {
            const std::uint64_t received = parser_->get().body().received;
            framingBytes_ += used - (received - bodyBefore) - (extensionBytes_ - extensionsBefore);
            if (framingBytes_ > 2 * received + framingAllowance) {
                framingOutOfProportion_ = true;
                return refuse(refusalOfParseError(ec));
            }
        }
        if (ec == http::error::need_more) {
            // Only a chunk-size line or the trailer section is left unparsed while the body is read: each
            // is held to the header limit, so that the buffer cannot grow without end.
            if (headerSeen_ && buffer_.size() > maxHeaderBytes) {
                framingTooLong_ = true;
                return refuse(refusalOfParseError(ec));
            }
            break;
        }
        if (ec) {
            if (!headerSeen_) start_ = Clock::now();
            return refuse(refusalOfParseError(ec));
        }
        if (!headerSeen_ && parser_->is_header_done()) {
            headerSeen_ = true;
            start_ = Clock::now();
            if (!onHeader()) return; // answered already, or waiting for the 100 Continue to be written
        }
        // A body that the budget has no room for is refused at once rather than read to its end.
        if (headerSeen_ && !parser_->is_done())
            if (const auto refusal = refusalOfBudget()) return refuse(*refusal);
        if (parser_->is_done()) return onRequest();
        if (used == 0) break;
    }
    doRead();
}

HttpConnection::Refusal HttpConnection::refusalOfParseError(const beast::error_code& ec) const {
    if (framingOutOfProportion_)
        return {400,
                "the request's chunks are too small: their framing may be at most twice the body and " +
                    std::to_string(framingAllowance) + " bytes more; send larger chunks",
                true};
    if (framingTooLong_)
        return {
            400,
            "a chunk-size line, the chunk extensions or the trailer section of the request is longer than " +
                std::to_string(maxHeaderBytes) + " bytes",
            true};
    if (ec == http::error::header_limit)
        return {431, "the request header is larger than the server accepts", true};
    if (ec == http::error::body_limit) return {413, tooLargeMessage(), true};
    return {400, headerSeen_ ? "the request body could not be read" : notHttpMessage, true};
}

bool HttpConnection::onHeader() {
    const bool hasBody = !parser_->is_done();
    const bool expectsContinue = HttpText::equalsIgnoringCase(
        HttpText::trimmed(view(parser_->get()[http::field::expect])), "100-continue");
    phase_ = Phase::Body;
    bodyStart_ = Clock::now();
    lastBodyRead_ = bodyStart_;
    const std::string_view id = HttpText::trimmed(view(parser_->get()["X-Request-Id"]));
    requestId_ = HttpText::printable(id.substr(0, maxRequestIdBytes));
    bodyDeadline_ = bodyStart_ + front_.bodyTimeout;
    std::optional<Refusal> refusal = refusalOfRequestLine();
    if (!refusal) refusal = refusalOfFraming();
    if (!refusal) refusal = refusalBeforeBody(hasBody, expectsContinue);
    if (!refusal) refusal = refusalOfEncoding(hasBody);
    if (!refusal) refusal = refusalOfBudget();
    if (refusal) {
        refuse(*refusal);
        return false;
    }
    if (hasBody && expectsContinue) {
        doContinue();
        return false;
    }
    return true;
}

std::optional<HttpConnection::Refusal> HttpConnection::refusalOfRequestLine() {
    const auto& request = parser_->get();
    if (!isHttpMethod(request.method()) || (request.version() != 10 && request.version() != 11))
        return Refusal{400, notHttpMessage, true};
    method_ = std::string(view(request.method_string()));
    head_ = request.method() == http::verb::head;
    const std::string_view target = view(request.target());
    if (target.size() > maxTargetBytes) // logged without its path
        return Refusal{414, "the request path is longer than the server accepts", true};
    path_ = HttpText::decodedPath(HttpText::originPath(target));
    return std::nullopt;
}

std::optional<HttpConnection::Refusal> HttpConnection::refusalOfFraming() const {
    const auto& request = parser_->get();
    // Only "chunked" is a transfer coding the server reads. A body sent with any other would be read as if it
    // had none and then as the next request (request smuggling), so it is refused and the connection closed.
    // A compressed body is sent with Content-Encoding.
    const std::size_t codings = request.count(http::field::transfer_encoding);
    if (codings > 1 ||
        (codings == 1 && !HttpText::equalsIgnoringCase(
                             HttpText::trimmed(view(request[http::field::transfer_encoding])), "chunked")))
        return Refusal{400,
                       "the server reads only the transfer coding \"chunked\"; send a compressed body with "
                       "Content-Encoding",
                       true};
    // HTTP/1.0 has no chunked coding: such a body's end is not known (RFC 9112 section 6.1).
    if (request.version() == 10 && codings > 0)
        return Refusal{400, "an HTTP/1.0 request cannot have a Transfer-Encoding", true};
    if (request.version() == 11 && request.count(http::field::host) != 1)
        return Refusal{400, "an HTTP/1.1 request must have exactly one Host header field", true};
    if (request.count(http::field::host) == 1 && HttpText::trimmed(view(request[http::field::host])).empty())
        return Refusal{400, "the Host header field must name the server", true};
    return std::nullopt;
}

// A client that asks before sending its body learns about a wrong path or a body too large at once; a body
// left unread closes the connection.
std::optional<HttpConnection::Refusal> HttpConnection::refusalBeforeBody(bool hasBody, bool expectsContinue) {
    const auto& request = parser_->get();
    const std::uint64_t length = parser_->content_length().value_or(0);
    if (length > RequestBody::maxDrainedBytes) return Refusal{413, tooLargeMessage(), true};
    if (const auto problem = misdirected(); problem && (!hasBody || expectsContinue))
        return Refusal{problem->status, problem->message, hasBody};
    if (expectsContinue && length > PowerLimits::maxBodyBytes) return Refusal{413, tooLargeMessage(), true};
    const std::string_view type = view(request[http::field::content_type]);
    if (HttpText::equalsIgnoringCase(HttpText::trimmed(type.substr(0, type.find(';'))),
                                     "multipart/form-data"))
        return Refusal{415, "send the study design document itself as the body, as application/json",
                       hasBody};
    return std::nullopt;
}

// A body sent to another path or with another method is read to its end and dropped; one sent to a power path
// is unpacked as it arrives when it is compressed.
std::optional<HttpConnection::Refusal> HttpConnection::refusalOfEncoding(bool hasBody) {
    RequestBody::value_type& body = parser_->get().body();
    body.keep = PowerService::route(path_) && !misdirected();
    if (!body.keep) {
        body.release();
        body.overBudget = false;
        body.overShare = false;
        return std::nullopt;
    }
    const std::string_view encoding = HttpText::trimmed(view(parser_->get()[http::field::content_encoding]));
    if (HttpText::equalsIgnoringCase(encoding, "gzip") || HttpText::equalsIgnoringCase(encoding, "x-gzip") ||
        HttpText::equalsIgnoringCase(encoding, "deflate")) {
        body.inflater = std::make_unique<BodyInflater>();
    } else if (!encoding.empty() && !HttpText::equalsIgnoringCase(encoding, "identity")) {
        return Refusal{415,
                       "the body's content encoding \"" + HttpText::printable(encoding) +
                           "\" is not supported; send it plain, as gzip or as deflate",
                       hasBody};
    }
    return std::nullopt;
}

std::optional<HttpConnection::Refusal> HttpConnection::refusalOfBudget() const {
    const RequestBody::value_type& body = parser_->get().body();
    if (!body.overBudget) return std::nullopt;
    if (body.overShare)
        return Refusal{
            503, "the server holds as many request bodies from one address as it allows; try again shortly",
            true};
    return Refusal{503, "the server holds as many request bodies as it can; try again shortly", true};
}

std::optional<HttpConnection::Refusal> HttpConnection::misdirected() const {
    if (isStatusPath(path_)) {
        const http::verb method = parser_->get().method();
        if (method == http::verb::get || method == http::verb::head) return std::nullopt;
        return Refusal{405, "method " + method_ + " is not allowed here; use GET", false};
    }
    if (!PowerService::route(path_))
        return Refusal{404, "no such path: the power service answers " + PowerService::routeList(), false};
    if (parser_->get().method() != http::verb::post)
        return Refusal{405, "method " + method_ + " is not allowed here; use POST", false};
    return std::nullopt;
}

std::string_view HttpConnection::route() const {
    if (PowerService::route(path_) || isStatusPath(path_)) return path_;
    return ServerMetrics::otherRoute;
}

void HttpConnection::doContinue() {
    static const char continueLine[] = "HTTP/1.1 100 Continue\r\n\r\n";
    waitFor(Waiting::Write, bodyDeadline_);
    net::async_write(
        socket_, net::buffer(continueLine, sizeof continueLine - 1),
        [self = shared_from_this()](const beast::error_code& ec, std::size_t) { self->onContinue(ec); });
}

void HttpConnection::onContinue(const beast::error_code& ec) {
    waiting_ = Waiting::None;
    if (!ec) parse();
}

void HttpConnection::onRequest() {
    phase_ = Phase::Answer;
    if (const auto problem = misdirected()) return refuse(*problem);
    if (path_ == healthPath) return answerHealth();
    if (path_ == metricsPath) return answerMetrics();
    RequestBody::value_type& body = parser_->get().body();
    if (const auto refusal = refusalOfBudget()) return refuse(*refusal); // a body grown past the budget
    if (body.tooLarge) return answer(413, tooLargeMessage(), false);
    if (body.inflater && body.inflater->corrupt())
        return answer(400, "the body is not valid gzip or deflate data", false);
    // The body stays in the parser, untouched on this thread, until the answer is written.
    const PowerRoute* route = PowerService::route(path_);
    const std::string* text = &body.text;
    ComputeLanes::Job<PowerAnswer> job;
    job.compute = [route, text, &computing = front_.computing](ComputeBudget& budget) {
        try {
            const CountedWhileAlive counted(computing);
            return route->answer(*text, budget);
        } catch (const std::exception&) {
            // PowerService does not throw; should anything, it is not a server error the client could act on
            // differently.
            PowerAnswer refused;
            refused.status = 422;
            refused.body = AnswerWriter::error("the request could not be answered");
            return refused;
        }
    };
    job.clientGone = [self = shared_from_this()] { return self->clientGone(); };
    job.done = [self = shared_from_this()](PowerAnswer result, bool timeSpent) {
        net::post(self->worker_.context(),
                  [self, status = result.status, body = std::move(result.body), timeSpent]() mutable {
                      self->onComputed(status, std::move(body), timeSpent);
                  });
    };
    front_.compute->submit(std::move(job));
}

void HttpConnection::onComputed(int status, std::string body, bool timeSpent) {
    if (timeSpent) front_.metrics.recordComputeRefusal();
    if (status == PowerAnswer::abandoned) {
        log(0);
        beast::error_code ignored;
        socket_.close(ignored);
        return;
    }
    doWrite(status, std::move(body), false);
}

void HttpConnection::answerHealth() {
    if (front_.draining.load(std::memory_order_relaxed))
        return answer(503, "the server is shutting down and takes no new work", false);
    // Still taking work while bodies are refused for want of memory: a document is always read (see
    // BodyBudget), but larger or slower bodies are not.
    doWrite(200,
            front_.bodyBudget.refusing() ? "{\"status\":\"ok\",\"refusingBodies\":true}"
                                         : "{\"status\":\"ok\"}",
            false);
}

void HttpConnection::answerMetrics() {
    doWrite(200, front_.metricsPage(), false, ServerMetrics::contentType);
}

bool HttpConnection::clientGone() {
    // What the client sent after its request stays unread; a closed or reset connection reads as its end or
    // an error.
    char next;
    const ssize_t got = ::recv(socket_.native_handle(), &next, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void HttpConnection::answer(int status, const std::string& message, bool close) {
    doWrite(status, AnswerWriter::error(message), close);
}

void HttpConnection::doWrite(int status, std::string body, bool close, const char* contentType) {
    const bool parsed = parser_ && parser_->is_header_done();
    const bool keepAlive = !close && parsed && parser_->get().keep_alive() &&
                           ++answered_ < maxRequestsPerConnection &&
                           !front_.draining.load(std::memory_order_relaxed);
    response_.emplace();
    response_->version(parsed && parser_->get().version() == 10 ? 10 : 11);
    response_->result(static_cast<unsigned>(status));
    response_->set(http::field::content_type, contentType);
    if (status == 405) response_->set(http::field::allow, isStatusPath(path_) ? "GET, HEAD" : "POST");
    if (status == 503) response_->set(http::field::retry_after, std::to_string(front_.retryAfterSeconds));
    response_->body() = std::move(body);
    response_->prepare_payload();
    if (head_) response_->body().clear(); // the length of the answer a GET would get, without it
    response_->keep_alive(keepAlive);
    parser_.reset(); // the request's body is no longer needed
    phase_ = Phase::Answer;
    // Logged before it is sent, so that a client that has its answer finds the request in the log.
    log(status);
    waitFor(Waiting::Write, Clock::time_point::max());
    http::async_write(socket_, *response_,
                      [self = shared_from_this(), keepAlive](const beast::error_code& ec, std::size_t) {
                          self->onWrite(ec, keepAlive);
                      });
}

void HttpConnection::onWrite(const beast::error_code& ec, bool keepAlive) {
    waiting_ = Waiting::None;
    response_.reset();
    if (ec) return;
    if (!keepAlive) return doLinger();
    headerDeadline_ = Clock::now() + front_.headerTimeout;
    nextRequest();
}

void HttpConnection::log(int status) const {
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_);
    if (role_ == Role::Refuse)
        front_.metrics.recordRefusedConnection();
    else if (status != 0)
        front_.metrics.recordRequest(route(), status, took);
    if (!front_.accessLog) return;
    front_.accessLog((method_.empty() ? std::string("-") : method_) + " " +
                     (path_.empty() ? std::string("-") : HttpText::printable(path_)) + " " +
                     (status == 0 ? std::string("-") : std::to_string(status)) + " " +
                     std::to_string(took.count()) + "us" + (requestId_.empty() ? "" : " " + requestId_));
}

void HttpConnection::doLinger() {
    beast::error_code ignored;
    socket_.shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    buffer_.clear();
    phase_ = Phase::Linger;
    waiting_ = Waiting::Read;
    deadline_ = Clock::now() + lingerTime;
    lingered_ = 0;
    socket_.async_read_some(buffer_.prepare(readSize),
                            [self = shared_from_this()](const beast::error_code& ec, std::size_t size) {
                                self->onLinger(ec, size);
                            });
}

void HttpConnection::onLinger(const beast::error_code& ec, std::size_t size) {
    lingered_ += size;
    if (ec || lingered_ > lingerBytes) {
        waiting_ = Waiting::None;
        beast::error_code ignored;
        socket_.close(ignored);
        return;
    }
    socket_.async_read_some(buffer_.prepare(readSize),
                            [self = shared_from_this()](const beast::error_code& ec, std::size_t size) {
                                self->onLinger(ec, size);
                            });
}

} // namespace sorvex::power
