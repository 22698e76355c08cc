#include "HttpConnection.h"

#include "AnswerWriter.h"
#include "ComputeBudget.h"
#include "HttpText.h"
#include "HttpWorker.h"
#include "PowerService.h"

#include <boost/asio/write.hpp>
#include <boost/beast/http/write.hpp>

#include <sys/socket.h>

#include <cerrno>
#include <limits>

namespace sorvex::power {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

// The request line and header fields together; a longer target than maxTargetBytes is answered with 414.
constexpr std::uint32_t maxHeaderBytes = 16 * 1024;
constexpr std::size_t maxTargetBytes = 8 * 1024;
// A connection closes after this many answers, so that other clients get their turn with a new connection.
constexpr int maxRequestsPerConnection = 1000;
// After a connection is closed for a refused body, what the client still sends is read and dropped for up to
// this time, so that the answer is not lost to a reset from unread data.
constexpr std::chrono::seconds lingerTime{2};
// Room for a whole study design document, so that one read usually brings in the whole request.
constexpr std::size_t readSize = 16 * 1024;

const char* const notHttpMessage = "the request is not a valid HTTP request";

std::string tooLargeMessage() {
    return "the body is larger than the limit of " + std::to_string(PowerLimits::maxBodyBytes) + " bytes";
}

// "10 s", "300 ms"
std::string shown(std::chrono::milliseconds time) {
    if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " s";
    return std::to_string(time.count()) + " ms";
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

void HttpConnection::waitFor(Waiting what, Clock::time_point deadline) {
    waiting_ = what;
    deadline_ = std::min(deadline, Clock::now() + front_.idleTimeout);
}

HttpConnection::Clock::time_point HttpConnection::bodyDeadlineNow() const {
    const std::uint64_t received = parser_->get().body().received;
    const auto earned = std::chrono::milliseconds(received * 1000 / front_.minBodyRate);
    return std::min(bodyDeadline_, bodyStart_ + front_.bodyGrace + earned);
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
    headerSeen_ = false;
    method_.clear();
    path_.clear();
    head_ = false;
    phase_ = Phase::Idle;
    parse();
}

void HttpConnection::doRead() {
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
    if (phase_ == Phase::Idle && buffer_.size() > 0) beginHeader();
    while (buffer_.size() > 0) {
        beast::error_code ec;
        const std::size_t used = parser_->put(buffer_.data(), ec);
        buffer_.consume(used);
        if (ec == http::error::need_more) break;
        if (ec) {
            if (!headerSeen_) start_ = Clock::now();
            return refuse(refusalOfParseError(ec));
        }
        if (!headerSeen_ && parser_->is_header_done()) {
            headerSeen_ = true;
            start_ = Clock::now();
            if (!onHeader()) return; // answered already, or waiting for the 100 Continue to be written
        }
        if (parser_->is_done()) return onRequest();
        if (used == 0) break;
    }
    doRead();
}

HttpConnection::Refusal HttpConnection::refusalOfParseError(const beast::error_code& ec) const {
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
    if (request.version() == 11 && request.count(http::field::host) != 1)
        return Refusal{400, "an HTTP/1.1 request must have exactly one Host header field", true};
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
    body.keep = !misdirected();
    if (!body.keep) {
        body.release();
        body.overBudget = false;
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
    if (!parser_->get().body().overBudget) return std::nullopt;
    return Refusal{503, "the server holds as many request bodies as it can; try again shortly", true};
}

std::optional<HttpConnection::Refusal> HttpConnection::misdirected() const {
    if (!PowerService::route(path_))
        return Refusal{404, "no such path: the power service answers " + PowerService::routeList(), false};
    if (parser_->get().method() != http::verb::post)
        return Refusal{405, "method " + method_ + " is not allowed here; use POST", false};
    return std::nullopt;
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
    RequestBody::value_type& body = parser_->get().body();
    if (const auto refusal = refusalOfBudget()) return refuse(*refusal); // a body grown past the budget
    if (body.tooLarge) return answer(413, tooLargeMessage(), false);
    if (body.inflater && body.inflater->corrupt())
        return answer(400, "the body is not valid gzip or deflate data", false);
    try {
        ComputeBudget budget(front_.maxRequestTime, [this] { return clientGone(); });
        PowerAnswer result = PowerService::route(path_)->answer(body.text, budget);
        if (result.status == PowerAnswer::abandoned) {
            log("-");
            beast::error_code ignored;
            socket_.close(ignored);
            return;
        }
        doWrite(result.status, std::move(result.body), false);
    } catch (const std::exception&) {
        // PowerService does not throw; should anything, it is not a server error the client could act on
        // differently.
        answer(422, "the request could not be answered", false);
    }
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

void HttpConnection::doWrite(int status, std::string body, bool close) {
    const bool parsed = parser_ && parser_->is_header_done();
    const bool keepAlive =
        !close && parsed && parser_->get().keep_alive() && ++answered_ < maxRequestsPerConnection;
    response_.emplace();
    response_->version(parsed && parser_->get().version() == 10 ? 10 : 11);
    response_->result(static_cast<unsigned>(status));
    response_->set(http::field::content_type, "application/json");
    if (status == 405) response_->set(http::field::allow, "POST");
    if (status == 503) response_->set(http::field::retry_after, std::to_string(front_.retryAfterSeconds));
    response_->body() = std::move(body);
    response_->prepare_payload();
    if (head_) response_->body().clear(); // the length of the answer a GET would get, without it
    response_->keep_alive(keepAlive);
    parser_.reset(); // the request's body is no longer needed
    phase_ = Phase::Answer;
    // Logged before it is sent, so that a client that has its answer finds the request in the log.
    log(std::to_string(status));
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

void HttpConnection::log(const std::string& status) const {
    if (!front_.accessLog) return;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
    front_.accessLog((method_.empty() ? std::string("-") : method_) + " " +
                     (path_.empty() ? std::string("-") : HttpText::printable(path_)) + " " + status + " " +
                     std::to_string(micros) + "us");
}

void HttpConnection::doLinger() {
    beast::error_code ignored;
    socket_.shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    buffer_.clear();
    phase_ = Phase::Linger;
    waiting_ = Waiting::Read;
    deadline_ = Clock::now() + lingerTime;
    socket_.async_read_some(
        buffer_.prepare(readSize),
        [self = shared_from_this()](const beast::error_code& ec, std::size_t) { self->onLinger(ec); });
}

void HttpConnection::onLinger(const beast::error_code& ec) {
    if (ec) {
        waiting_ = Waiting::None;
        return;
    }
    socket_.async_read_some(
        buffer_.prepare(readSize),
        [self = shared_from_this()](const beast::error_code& ec, std::size_t) { self->onLinger(ec); });
}

} // namespace sorvex::power
