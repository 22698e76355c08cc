// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HttpFront.h"
#include "RequestBody.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace sorvex::power {

class HttpWorker;

// One client connection: reads requests one after another (also several sent at once) and answers each in one
// write. All of it runs on the thread of the worker that owns it; the handlers of its pending operations hold
// it alive, so it ends when the last of them returns without starting another.
//
// The steps of a request, each a pair of a do… that starts an operation and an on… that continues when it
// completes: doRead/onRead until the header is parsed, onHeader (refused, or doContinue/onContinue for a
// client that asks before sending its body), doRead/onRead until the body is parsed, onRequest/onComputed
// (the answer is computed on the front's compute lanes, while this thread serves its other connections),
// doWrite/onWrite, and either the next request or doLinger/onLinger before closing.
//
// Deadlines that a trickle of bytes cannot extend: the header must be complete within headerTimeout of the
// request's first byte (of the previous answer, on a kept-alive connection), the body within bodyTimeout of
// the header's end and at minBodyRate over the last bodyRateWindow after its first bodyGrace, and no read or
// write may wait longer than idleTimeout. The worker's watchdog checks them; a request that misses one is
// answered 408 and the connection closes.
//
// Every byte held counts against a limit: the header against 16 KiB, the body against the body budget (and
// its sender's share of it), and a chunk-size line or the trailer section against 16 KiB each, all chunk
// extensions of a request together too; a longer one is answered 400 at once and the connection closes. The
// chunked framing read (chunk-size lines and their line ends, extensions aside) may be at most twice the body
// and 8 KiB more, so that tiny chunks cost no more to read than the body they bring; a chunk larger than the
// server reads of a body is answered 413 as soon as its size line arrives.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    using Clock = std::chrono::steady_clock;

    // Whether the connection is served, or only told that the server has as many connections as it allows.
    enum class Role { Serve, Refuse };

    // Counted in front.openConnections (front.refusingConnections for one to refuse) from the listener's
    // accepting it to the end of this object.
    HttpConnection(boost::asio::ip::tcp::socket socket, HttpWorker& worker, HttpFront& front,
                   Role role = Role::Serve);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void start();

    // Called by the worker's watchdog: a request read beyond its deadline is answered 408, any other read or
    // write that waits beyond its deadline ends the connection.
    void checkDeadline(Clock::time_point now);
    // The server stops taking work: a connection that waits for its next request closes now; the others
    // close after their current answer.
    void drain();

private:
    // A request answered without being computed: the status, the message of its {"error": …} body, and
    // whether the connection closes after it.
    struct Refusal {
        int status;
        std::string message;
        bool close;
    };

    // Where the connection is in its current request; it decides which deadline applies.
    enum class Phase { Idle, Header, Body, Answer, Linger };
    enum class Waiting { None, Read, Write };

    bool requestArriving();
    void waitFor(Waiting what, Clock::time_point deadline);
    void beginHeader();
    // The body's whole time, or sooner when it arrives slower than the least rate the front allows.
    Clock::time_point bodyDeadlineNow() const;
    // Notes how much of the body has arrived by now, for the rate over the last window.
    void noteBodyProgress();

    // A new request: a fresh parser, then what the buffer already holds.
    void nextRequest();
    // Reads more of the request.
    void doRead();
    void onRead(const boost::beast::error_code& ec, std::size_t size);
    // Parses what the buffer holds; reads on while the request is not complete.
    void parse();

    // The request line and header are parsed: refuses the request, asks for the body, or reads on.
    // Gives true when the body is to be read now.
    bool onHeader();
    std::optional<Refusal> refusalOfRequestLine();
    // How the body's end is found and whom the request is for (RFC 9112 sections 3.2 and 6).
    std::optional<Refusal> refusalOfFraming() const;
    std::optional<Refusal> refusalBeforeBody(bool hasBody, bool expectsContinue);
    std::optional<Refusal> refusalOfEncoding(bool hasBody);
    std::optional<Refusal> refusalOfBudget() const;
    // 404 for another path, 405 for another method on a path it serves, nothing for a POST to a power path
    // or a GET or HEAD to /healthz or /metrics.
    std::optional<Refusal> misdirected() const;
    // The path for the route label of the metrics: one the server serves, or "other".
    std::string_view route() const;
    // A request that is not valid HTTP, or too large to read on.
    Refusal refusalOfParseError(const boost::beast::error_code& ec) const;

    // The client asked to be told before it sends the body: tell it to go on.
    void doContinue();
    void onContinue(const boost::beast::error_code& ec);

    // The whole request is read: computes and sends the answer.
    void onRequest();
    // The answer computed; on this connection's thread again.
    void onComputed(int status, std::string body, bool timeSpent);
    // GET /healthz and GET /metrics.
    void answerHealth();
    void answerMetrics();
    // The client has closed or reset the connection while its request is computed.
    bool clientGone();
    // Logs and counts the request; status 0: nothing was answered.
    void log(int status) const;

    void refuse(const Refusal& refusal) { answer(refusal.status, refusal.message, refusal.close); }
    void answer(int status, const std::string& message, bool close); // {"error": message}
    void doWrite(int status, std::string body, bool close, const char* contentType = "application/json");
    void onWrite(const boost::beast::error_code& ec, bool keepAlive);

    // Closes the sending side, then reads and drops what the client still sends until it closes too, the
    // linger time passes or 1 MiB has been dropped, so that the answer is not lost to a reset from unread
    // data.
    void doLinger();
    void onLinger(const boost::beast::error_code& ec, std::size_t size);

    boost::asio::ip::tcp::socket socket_;
    HttpWorker& worker_;
    HttpFront& front_;
    Role role_;
    std::shared_ptr<BodyBudget::Peer> peer_; // the share of the body budget of the client's address
    std::list<HttpConnection*>::iterator registered_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<RequestBody>> parser_;
    std::optional<boost::beast::http::response<boost::beast::http::string_body>> response_;
    bool headerSeen_ = false;
    bool blankLineSkipped_ = false; // the one CRLF a request line may follow
    // The chunk extensions of the request, counted as they arrive; beyond the header limit the request is
    // refused.
    std::size_t extensionBytes_ = 0;
    bool framingTooLong_ = false;
    // The chunked framing read so far, extensions aside, until the last chunk.
    std::uint64_t framingBytes_ = 0;
    bool lastChunk_ = false;
    bool framingOutOfProportion_ = false;
    std::function<void(std::uint64_t, boost::beast::string_view, boost::beast::error_code&)> onChunkHeader_;
    std::string requestId_; // X-Request-Id, as logged
    std::string method_;
    std::string path_;
    bool head_ = false;
    int answered_ = 0;
    Phase phase_ = Phase::Idle;
    Waiting waiting_ = Waiting::None;
    bool timedOut_ = false;                                       // the watchdog ended the read of a request
    Clock::time_point deadline_;                                  // of what it is waiting for
    Clock::time_point headerDeadline_ = Clock::time_point::max(); // none until the first byte
    Clock::time_point bodyStart_;
    Clock::time_point bodyDeadline_;
    // How much of the body had arrived when: enough points to know what arrived in the last window.
    struct BodyProgress {
        Clock::time_point at;
        std::uint64_t received;
    };
    std::deque<BodyProgress> bodyProgress_;
    Clock::time_point lastBodyRead_;
    std::size_t lingered_ = 0; // bytes read and dropped after the answer
    Clock::time_point start_;
};

} // namespace sorvex::power
