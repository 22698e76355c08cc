#include "EmbeddedPowerServer.h"

#include "AnswerWriter.h"
#include "BodyInflater.h"
#include "ListenAddress.h"
#include "PowerLimits.h"
#include "PowerService.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <limits>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace sorvex::power {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::string_view powerPath = "/power/power";
constexpr std::string_view sampleSizePath = "/power/samplesize";
constexpr int maxThreads = 256;
// A body over the limit is still read to its end, up to this many bytes as sent (compressed or not), before
// it is answered with 413, so that a client which sends its whole body before reading gets the answer; beyond
// it the connection closes.
constexpr std::uint64_t maxDrainedBytes = 64 * PowerLimits::maxBodyBytes;
// The request line and header fields together; a longer target than maxTargetBytes is answered with 414.
constexpr std::uint32_t maxHeaderBytes = 16 * 1024;
constexpr std::size_t maxTargetBytes = 8 * 1024;
// An idle keep-alive connection closes after this time; so does one whose reads or writes stall for as long.
constexpr std::chrono::seconds ioTimeout{5};
// A connection closes after this many answers, so that other clients get their turn with a new connection.
constexpr int maxRequestsPerConnection = 1000;
// After a connection is closed for a refused body, what the client still sends is read and dropped for up to
// this time, so that the answer is not lost to a reset from unread data.
constexpr std::chrono::seconds lingerTime{2};

std::optional<SolveFor> solveForPath(std::string_view path) {
    if (path == powerPath) return SolveFor::Power;
    if (path == sampleSizePath) return SolveFor::SampleSize;
    return std::nullopt;
}

std::string_view view(beast::string_view text) {
    return {text.data(), text.size()};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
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

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a request target: up to the query, with %XX sequences decoded (others are kept as they are).
std::string decodedPath(std::string_view target) {
    target = target.substr(0, target.find('?'));
    std::string path;
    path.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '%' && i + 2 < target.size()) {
            const int high = hexDigit(target[i + 1]);
            const int low = hexDigit(target[i + 2]);
            if (high >= 0 && low >= 0) {
                path += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        path += target[i];
    }
    return path;
}

// The path for the access log: bytes that are not printable ASCII are written as %XX, so that a request
// cannot add lines or control characters to the log.
std::string printable(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const unsigned char c : path) {
        if (c <= 0x20 || c >= 0x7F || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string tooLargeMessage() {
    return "the body is larger than the limit of " + std::to_string(PowerLimits::maxBodyBytes) + " bytes";
}

const char* notHttpMessage = "the request is not a valid HTTP request";

// The body of a request as the connection reads it: the first maxBodyBytes (unpacked, for a compressed body)
// are kept, the rest is counted and dropped. Reading fails only beyond maxDrainedBytes as sent.
struct DocumentBody {
    struct value_type {
        std::string text;
        bool keep = true;      // false: the body is read only to reach the next request
        bool tooLarge = false; // more than maxBodyBytes
        std::unique_ptr<BodyInflater> inflater;
        std::uint64_t received = 0;
    };

    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

        void init(const boost::optional<std::uint64_t>& length, beast::error_code& ec) {
            ec = {};
            if (!body_.keep || body_.inflater) return;
            if (length && *length > PowerLimits::maxBodyBytes)
                body_.tooLarge = true;
            else if (length)
                body_.text.reserve(static_cast<std::size_t>(*length));
        }

        template <class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence& buffers, beast::error_code& ec) {
            ec = {};
            std::size_t size = 0;
            for (const auto buffer : beast::buffers_range_ref(buffers)) {
                size += buffer.size();
                add(static_cast<const char*>(buffer.data()), buffer.size());
            }
            body_.received += size;
            if (body_.received > maxDrainedBytes) ec = http::error::body_limit;
            return size;
        }

        void finish(beast::error_code& ec) {
            ec = {};
            if (body_.keep && !body_.tooLarge && body_.inflater) body_.inflater->finish();
        }

    private:
        void add(const char* data, std::size_t size) {
            if (!body_.keep || body_.tooLarge) return;
            if (body_.inflater) {
                if (!body_.inflater->inflate(data, size, body_.text, PowerLimits::maxBodyBytes))
                    body_.tooLarge = body_.inflater->overLimit();
            } else if (body_.text.size() + size <= PowerLimits::maxBodyBytes) {
                body_.text.append(data, size);
            } else {
                body_.tooLarge = true;
            }
            if (body_.tooLarge) std::string().swap(body_.text);
        }

        value_type& body_;
    };
};

using RequestParser = http::request_parser<DocumentBody>;
using Response = http::response<http::string_body>;
using AccessLog = std::function<void(const std::string& line)>;

class Connection;

// One worker thread's share of the server: its I/O context, the connections dealt to it, and a watchdog that
// once a second closes those whose read or write has waited longer than its deadline. A deadline is a time
// kept with the connection, so that the many reads and writes of a request set no timer. The watchdog runs
// only while the worker has connections, so that an idle server does not wake up.
class Worker {
public:
    Worker() : context_(1), work_(net::make_work_guard(context_)), watchdog_(context_) {}
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    net::io_context& context() { return context_; }
    void run();
    void stop() { context_.stop(); }

    std::list<Connection*>::iterator add(Connection* connection) {
        if (!watching_) watch();
        return connections_.insert(connections_.end(), connection);
    }
    void remove(std::list<Connection*>::iterator at) { connections_.erase(at); }

private:
    void watch();

    // Declared first so that it outlives the context, whose destruction ends the connections still open.
    std::list<Connection*> connections_; // touched only by this worker's thread
    net::io_context context_;
    net::executor_work_guard<net::io_context::executor_type> work_;
    net::steady_timer watchdog_;
    bool watching_ = false;
};

// One client connection: reads requests one after another (also several sent at once) and answers each in one
// write. All of it runs on the thread of the worker that owns it.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, Worker& worker, const AccessLog& accessLog)
        : socket_(std::move(socket)), worker_(worker), accessLog_(accessLog) {
        // Room for a whole study design document, so that one read usually brings in the whole request.
        buffer_.reserve(readSize);
        registered_ = worker_.add(this);
    }
    ~Connection() { worker_.remove(registered_); }

    void start() { nextRequest(); }

    // Called by the watchdog: a read or write that waits beyond its deadline ends the connection.
    void closeIfOverdue(Clock::time_point now) {
        if (waiting_ && now > deadline_) {
            beast::error_code ignored;
            socket_.close(ignored); // the waiting operation completes with an error and the connection ends
        }
    }

private:
    static constexpr std::size_t readSize = 16 * 1024;

    void waitAtMost(std::chrono::seconds time) {
        waiting_ = true;
        deadline_ = Clock::now() + time;
    }

    void nextRequest() {
        parser_.emplace();
        parser_->header_limit(maxHeaderBytes);
        // Counted by DocumentBody, as sent. Not boost::none: Boost 1.74 compares a content length with it as
        // larger than no limit.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        headerSeen_ = false;
        method_.clear();
        path_.clear();
        head_ = false;
        parse();
    }

    // Parses what the buffer holds, and reads more while the request is not complete.
    void parse() {
        while (buffer_.size() > 0) {
            beast::error_code ec;
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            if (ec == http::error::need_more) break;
            if (ec) return refuse(ec);
            if (!headerSeen_ && parser_->is_header_done()) {
                headerSeen_ = true;
                start_ = Clock::now();
                if (!onHeader()) return; // answered already, or waiting for the 100 Continue to be written
            }
            if (parser_->is_done()) return onRequest();
            if (used == 0) break;
        }
        read();
    }

    void read() {
        waitAtMost(ioTimeout);
        socket_.async_read_some(buffer_.prepare(readSize),
                                [self = shared_from_this()](beast::error_code ec, std::size_t size) {
                                    self->waiting_ = false;
                                    self->buffer_.commit(size);
                                    if (ec) return; // the client went away or stalled: the connection closes
                                    self->parse();
                                });
    }

    // A request that is not valid HTTP, or too large to read on.
    void refuse(const beast::error_code& ec) {
        if (!headerSeen_) start_ = Clock::now();
        if (ec == http::error::header_limit)
            return answer(431, AnswerWriter::error("the request header is larger than the server accepts"),
                          true);
        if (ec == http::error::body_limit) return answer(413, AnswerWriter::error(tooLargeMessage()), true);
        answer(400, AnswerWriter::error(headerSeen_ ? "the request body could not be read" : notHttpMessage),
               true);
    }

    // Checks the request line and header before the body is read. Gives true when the body is to be read.
    bool onHeader() {
        const auto& request = parser_->get();
        if (!isHttpMethod(request.method()) || (request.version() != 10 && request.version() != 11)) {
            answer(400, AnswerWriter::error(notHttpMessage), true);
            return false;
        }
        method_ = std::string(view(request.method_string()));
        head_ = request.method() == http::verb::head;
        const std::string_view target = view(request.target());
        if (target.size() > maxTargetBytes) { // logged without its path
            answer(414, AnswerWriter::error("the request path is longer than the server accepts"), true);
            return false;
        }
        path_ = decodedPath(target);

        const bool hasBody = !parser_->is_done();
        const std::uint64_t length = parser_->content_length().value_or(0);
        const auto problem = misdirected(request.method());
        const bool expectsContinue =
            equalsIgnoringCase(trimmed(view(request[http::field::expect])), "100-continue");
        // A client that asks before sending its body learns about a wrong path or a body too large at once.
        if (length > maxDrainedBytes) {
            answer(413, AnswerWriter::error(tooLargeMessage()), true);
            return false;
        }
        if (problem && (!hasBody || expectsContinue)) {
            answer(problem->first, AnswerWriter::error(problem->second),
                   hasBody); // a body left unread closes
            return false;
        }
        if (expectsContinue && length > PowerLimits::maxBodyBytes) {
            answer(413, AnswerWriter::error(tooLargeMessage()), true);
            return false;
        }
        const std::string_view type = view(request[http::field::content_type]);
        if (equalsIgnoringCase(trimmed(type.substr(0, type.find(';'))), "multipart/form-data")) {
            answer(
                415,
                AnswerWriter::error("send the study design document itself as the body, as application/json"),
                hasBody);
            return false;
        }

        // A body sent to another path or with another method is read to its end and dropped.
        DocumentBody::value_type& body = parser_->get().body();
        body.keep = !problem;
        if (!problem) {
            const std::string_view encoding = trimmed(view(request[http::field::content_encoding]));
            if (equalsIgnoringCase(encoding, "gzip") || equalsIgnoringCase(encoding, "x-gzip") ||
                equalsIgnoringCase(encoding, "deflate")) {
                body.inflater = std::make_unique<BodyInflater>();
            } else if (!encoding.empty() && !equalsIgnoringCase(encoding, "identity")) {
                answer(415,
                       AnswerWriter::error("the body's content encoding \"" +
                                           printable(std::string(encoding)) +
                                           "\" is not supported; send it plain, as gzip or as deflate"),
                       hasBody);
                return false;
            }
        }
        if (hasBody && expectsContinue) {
            static const char continueLine[] = "HTTP/1.1 100 Continue\r\n\r\n";
            waitAtMost(ioTimeout);
            net::async_write(socket_, net::buffer(continueLine, sizeof continueLine - 1),
                             [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                 self->waiting_ = false;
                                 if (!ec) self->parse();
                             });
            return false;
        }
        return true;
    }

    // 404 for another path, 405 for another method on a power path, nothing for a POST to a power path.
    std::optional<std::pair<int, std::string>> misdirected(http::verb method) const {
        if (!solveForPath(path_))
            return std::make_pair(404,
                                  std::string("no such path: the power service answers POST /power/power "
                                              "and POST /power/samplesize"));
        if (method != http::verb::post)
            return std::make_pair(405, "method " + method_ + " is not allowed here; use POST");
        return std::nullopt;
    }

    void onRequest() {
        if (const auto problem = misdirected(parser_->get().method()))
            return answer(problem->first, AnswerWriter::error(problem->second), false);
        DocumentBody::value_type& body = parser_->get().body();
        if (body.tooLarge) return answer(413, AnswerWriter::error(tooLargeMessage()), false);
        if (body.inflater && body.inflater->corrupt())
            return answer(400, AnswerWriter::error("the body is not valid gzip or deflate data"), false);
        try {
            PowerAnswer result = PowerService::answer(*solveForPath(path_), body.text);
            answer(result.status, std::move(result.body), false);
        } catch (const std::exception&) {
            // PowerService does not throw; should anything, it is not a server error the client could act on
            // differently.
            answer(422, AnswerWriter::error("the request could not be answered"), false);
        }
    }

    void answer(int status, std::string body, bool close) {
        const bool parsed = parser_ && parser_->is_header_done();
        const bool keepAlive =
            !close && parsed && parser_->get().keep_alive() && ++answered_ < maxRequestsPerConnection;
        response_.emplace();
        response_->version(parsed && parser_->get().version() == 10 ? 10 : 11);
        response_->result(static_cast<unsigned>(status));
        response_->set(http::field::content_type, "application/json");
        if (status == 405) response_->set(http::field::allow, "POST");
        response_->body() = std::move(body);
        response_->prepare_payload();
        if (head_) response_->body().clear(); // the length of the answer a GET would get, without it
        response_->keep_alive(keepAlive);
        parser_.reset(); // the request's body is no longer needed
        waitAtMost(ioTimeout);
        http::async_write(socket_, *response_,
                          [self = shared_from_this(), status, keepAlive](beast::error_code ec, std::size_t) {
                              self->waiting_ = false;
                              self->onAnswered(ec, status, keepAlive);
                          });
    }

    void onAnswered(beast::error_code ec, int status, bool keepAlive) {
        if (accessLog_) {
            const auto micros =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
            accessLog_((method_.empty() ? std::string("-") : method_) + " " +
                       (path_.empty() ? std::string("-") : printable(path_)) + " " + std::to_string(status) +
                       " " + std::to_string(micros) + "us");
        }
        response_.reset();
        if (ec) return;
        if (keepAlive) return nextRequest();
        linger();
    }

    // Closes the sending side, then reads and drops what the client still sends until it closes too or the
    // linger time passes, so that the answer is not lost to a reset from unread data.
    void linger() {
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        buffer_.clear();
        waitAtMost(lingerTime);
        drain();
    }

    void drain() {
        socket_.async_read_some(buffer_.prepare(readSize),
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (!ec) return self->drain();
                                    self->waiting_ = false;
                                });
    }

    tcp::socket socket_;
    Worker& worker_;
    const AccessLog& accessLog_;
    std::list<Connection*>::iterator registered_;
    beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::optional<Response> response_;
    bool headerSeen_ = false;
    std::string method_;
    std::string path_;
    bool head_ = false;
    int answered_ = 0;
    bool waiting_ = false;
    Clock::time_point deadline_;
    Clock::time_point start_;
};

void Worker::run() {
    for (;;) {
        try {
            context_.run();
            return;
        } catch (const std::exception&) {
            // A handler that throws ends only its connection; the thread goes on serving the others.
        }
    }
}

void Worker::watch() {
    watching_ = true;
    watchdog_.expires_after(std::chrono::seconds(1));
    watchdog_.async_wait([this](beast::error_code ec) {
        watching_ = false;
        if (ec) return;
        const Clock::time_point now = Clock::now();
        for (Connection* connection : connections_)
            connection->closeIfOverdue(now);
        if (!connections_.empty()) watch();
    });
}

} // namespace

// Each worker thread runs an I/O context of its own; the connections are dealt to them in turn, so that a
// request is read, answered and written by one thread without handing it to another. One more thread accepts
// the connections, so that a long request on a worker does not hold up new clients.
struct EmbeddedPowerServer::Impl {
    AccessLog accessLog; // used by the connections, so declared before the workers that hold them
    std::vector<std::unique_ptr<Worker>> workers;
    std::unique_ptr<Worker> listener; // its context serves the listening socket only; destroyed first
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> retry;
    std::vector<std::thread> threads;
    std::size_t next = 0;
    std::string host;
    int port = 0;
    std::mutex stopMutex;
    bool stopped = false;

    void accept() {
        Worker& worker = *workers[next++ % workers.size()];
        acceptor->async_accept(worker.context(), [this, &worker](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted) return;
            if (ec) {
                // Out of file descriptors or a connection reset before it was accepted: try again shortly,
                // without spinning.
                retry->expires_after(std::chrono::milliseconds(50));
                retry->async_wait([this](beast::error_code waited) {
                    if (!waited) accept();
                });
                return;
            }
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            // Started on the worker's own thread, which owns the connection from then on.
            net::post(worker.context(), [&worker, socket = std::move(socket), this]() mutable {
                std::make_shared<Connection>(std::move(socket), worker, accessLog)->start();
            });
            accept();
        });
    }
};

EmbeddedPowerServer::EmbeddedPowerServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<EmbeddedPowerServer> EmbeddedPowerServer::start(const std::string& host, int port,
                                                                int threads) {
    Options options;
    options.host = host;
    options.port = port;
    options.threads = threads;
    return start(options);
}

std::unique_ptr<EmbeddedPowerServer> EmbeddedPowerServer::start(const Options& options) {
    if (options.port < 0 || options.port > 65535)
        throw std::invalid_argument("port " + std::to_string(options.port) + " is outside 0..65535");
    if (options.threads < 1 || options.threads > maxThreads)
        throw std::invalid_argument("the number of threads must be 1 to " + std::to_string(maxThreads));

    auto impl = std::make_unique<Impl>();
    impl->accessLog = options.accessLog;
    for (int i = 0; i < options.threads; ++i)
        impl->workers.push_back(std::make_unique<Worker>());
    impl->listener = std::make_unique<Worker>();
    net::io_context& first = impl->listener->context();
    impl->retry.emplace(first);

    // The first address the host resolves to that can be bound. Only SO_REUSEADDR: with SO_REUSEPORT a second
    // server could share a port in use instead of failing to listen.
    const std::string cannotListen = "cannot listen on " + ListenAddress::url(options.host, options.port);
    beast::error_code ec;
    const auto endpoints =
        tcp::resolver(first).resolve(options.host, std::to_string(options.port),
                                     tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec) throw std::runtime_error(cannotListen + ": " + ec.message());
    for (const auto& entry : endpoints) {
        tcp::acceptor acceptor(first);
        acceptor.open(entry.endpoint().protocol(), ec);
        if (ec) continue;
        acceptor.set_option(net::socket_base::reuse_address(true), ec);
        acceptor.bind(entry.endpoint(), ec);
        if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
        if (ec) continue;
        impl->acceptor.emplace(std::move(acceptor));
        break;
    }
    if (!impl->acceptor) throw std::runtime_error(cannotListen + (ec ? ": " + ec.message() : std::string()));
    impl->host = options.host;
    impl->port = impl->acceptor->local_endpoint().port();
    impl->accept();

    std::vector<Worker*> running;
    for (auto& worker : impl->workers)
        running.push_back(worker.get());
    running.push_back(impl->listener.get());
    auto server = std::unique_ptr<EmbeddedPowerServer>(new EmbeddedPowerServer(std::move(impl)));
    try {
        for (Worker* worker : running) {
            server->impl_->threads.emplace_back([&worker = *worker] {
                // A client that goes away before its answer is written must not end the process with SIGPIPE.
                sigset_t pipe;
                sigemptyset(&pipe);
                sigaddset(&pipe, SIGPIPE);
                pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
                worker.run();
            });
        }
    } catch (const std::system_error& e) {
        server->stop(); // the threads that did start
        throw std::runtime_error("cannot start the server's threads: " + std::string(e.what()));
    }
    return server;
}

std::string EmbeddedPowerServer::baseAddress() const {
    return ListenAddress::url(impl_->host, impl_->port);
}

int EmbeddedPowerServer::port() const {
    return impl_->port;
}

void EmbeddedPowerServer::stop() {
    std::lock_guard<std::mutex> lock(impl_->stopMutex);
    if (impl_->stopped) return;
    impl_->stopped = true;
    impl_->listener->stop();
    for (auto& worker : impl_->workers)
        worker->stop();
    for (std::thread& thread : impl_->threads)
        thread.join();
    // No thread runs now: close the listening socket, then every connection with the handlers that hold it.
    // The listener goes first: its pending accept holds a socket of a worker's context.
    impl_->acceptor.reset();
    impl_->retry.reset();
    impl_->listener.reset();
    impl_->workers.clear();
}

EmbeddedPowerServer::~EmbeddedPowerServer() {
    stop();
}

} // namespace sorvex::power
