#include "EmbeddedPowerServer.h"

#include "AnswerWriter.h"
#include "ListenAddress.h"
#include "PowerLimits.h"
#include "PowerService.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace sorvex::power {

namespace {

constexpr const char* powerPath = "/power/power";
constexpr const char* sampleSizePath = "/power/samplesize";
constexpr int maxThreads = 256;
// A body over the limit is still read to its end, up to this many bytes, before it is answered with 413, so
// that a client which sends its whole body before reading gets the answer; beyond it the connection closes.
constexpr std::uint64_t maxDrainedBytes = 64 * PowerLimits::maxBodyBytes;

std::optional<SolveFor> solveForPath(const std::string& path) {
    if (path == powerPath) return SolveFor::Power;
    if (path == sampleSizePath) return SolveFor::SampleSize;
    return std::nullopt;
}

// When the current request's handling began, on the worker thread that handles it (for the access log).
thread_local std::optional<std::chrono::steady_clock::time_point> requestStart;

void answer(httplib::Response& res, int status, std::string body) {
    res.status = status;
    res.set_content(std::move(body), "application/json");
}

bool hasBody(const httplib::Request& req) {
    return req.has_header("Transfer-Encoding") || req.get_header_value<std::uint64_t>("Content-Length") > 0;
}

// The methods whose body the HTTP library reads before routing.
bool bodyIsRead(const httplib::Request& req) {
    return req.method == "POST" || req.method == "PUT" || req.method == "PATCH" || req.method == "DELETE";
}

// A request answered without reading its body leaves that body on the connection: ask the client to close
// it, so that the body is never read as a next request.
void answerUnread(const httplib::Request& req, httplib::Response& res, int status,
                  const std::string& message) {
    answer(res, status, AnswerWriter::error(message));
    if (hasBody(req)) res.set_header("Connection", "close");
}

std::string tooLargeMessage() {
    return "the body is larger than the limit of " + std::to_string(PowerLimits::maxBodyBytes) + " bytes";
}

// 404 for another path, 405 for another method on a power path, nothing for a POST to a power path.
std::optional<std::pair<int, std::string>> misdirected(const httplib::Request& req) {
    if (!solveForPath(req.path))
        return std::make_pair(404,
                              std::string("no such path: the power service answers POST /power/power and "
                                          "POST /power/samplesize"));
    if (req.method != "POST")
        return std::make_pair(405, "method " + req.method + " is not allowed here; use POST");
    return std::nullopt;
}

void answerMisdirected(const httplib::Request& req, httplib::Response& res,
                       const std::pair<int, std::string>& problem, bool bodyRead) {
    if (bodyRead)
        answer(res, problem.first, AnswerWriter::error(problem.second));
    else
        answerUnread(req, res, problem.first, problem.second);
    if (problem.first == 405) res.set_header("Allow", "POST");
}

// Reads the body to its end: the first maxBodyBytes into body, the rest, up to maxDrainedBytes, discarded.
// Gives false when the body could not be read or was longer than maxDrainedBytes.
bool readBody(const httplib::ContentReader& reader, std::string& body, bool& tooLarge) {
    std::uint64_t received = 0;
    tooLarge = false;
    try {
        return reader([&](const char* data, std::size_t length) {
            received += length;
            if (received > maxDrainedBytes) return false;
            if (!tooLarge && body.size() + length <= PowerLimits::maxBodyBytes) {
                body.append(data, length);
            } else {
                tooLarge = true;
                body.clear();
            }
            return true;
        });
    } catch (const std::exception&) {
        return false;
    }
}

std::string describeStatus(int status) {
    switch (status) {
    case 400:
        return "the request is not a valid HTTP request";
    case 404:
        return "no such path; the power service answers POST /power/power and POST /power/samplesize";
    case 413:
        return "the request is larger than the server accepts";
    case 414:
        return "the request path is longer than the server accepts";
    case 415:
        return "the request body's encoding is not supported";
    case 416:
        return "the requested range cannot be served";
    default:
        return "the request could not be answered (status " + std::to_string(status) + ")";
    }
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

// The preferred form of the access log's method: what the request line gave, unless it was not a request.
std::string printableMethod(const std::string& method) {
    return method.empty() ? "-" : printable(method);
}

} // namespace

struct EmbeddedPowerServer::Impl {
    httplib::Server server;
    std::thread thread;
    std::string host;
    int port = 0;
    std::mutex stopMutex;
    bool stopped = false;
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
    httplib::Server& server = impl->server;
    const auto threads = static_cast<std::size_t>(options.threads);
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(5);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_payload_max_length(maxDrainedBytes);
    // Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, which would let a second server share
    // a port that is in use instead of failing to listen.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    // A client that asks before sending its body learns about a wrong path or a body too large at once.
    server.set_expect_100_continue_handler([](const httplib::Request& req, httplib::Response& res) {
        requestStart = std::chrono::steady_clock::now();
        if (const auto problem = misdirected(req)) {
            answerMisdirected(req, res, *problem, false);
            return res.status;
        }
        if (req.get_header_value<std::uint64_t>("Content-Length") > PowerLimits::maxBodyBytes) {
            answerUnread(req, res, 413, tooLargeMessage());
            return 413;
        }
        return 100;
    });

    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        requestStart = std::chrono::steady_clock::now();
        if (req.get_header_value<std::uint64_t>("Content-Length") > maxDrainedBytes) {
            answerUnread(req, res, 413, tooLargeMessage());
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.is_multipart_form_data()) {
            answerUnread(req, res, 415,
                         "send the study design document itself as the body, as application/json");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Requests with a body that the library reads go on to the handlers below, which read it to the end
        // before answering.
        if (const auto problem = misdirected(req); problem && !(hasBody(req) && bodyIsRead(req))) {
            answerMisdirected(req, res, *problem, false);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    const auto post = [](SolveFor solveFor) {
        return [solveFor](const httplib::Request&, httplib::Response& res,
                          const httplib::ContentReader& reader) {
            // The body is read here, within the size limit also for chunked or compressed bodies, which the
            // library's own limit does not cover.
            std::string body;
            bool tooLarge = false;
            const bool complete = readBody(reader, body, tooLarge);
            if (tooLarge || res.status == 413) {
                answer(res, 413, AnswerWriter::error(tooLargeMessage()));
                if (!complete) res.set_header("Connection", "close");
                return;
            }
            if (!complete) {
                answer(res, 400, AnswerWriter::error("the request body could not be read"));
                res.set_header("Connection", "close");
                return;
            }
            PowerAnswer result = PowerService::answer(solveFor, body);
            answer(res, result.status, std::move(result.body));
        };
    };
    server.Post(powerPath, post(SolveFor::Power));
    server.Post(sampleSizePath, post(SolveFor::SampleSize));

    // A body sent with another method or to another path is read (and dropped) before the answer too.
    const httplib::Server::HandlerWithContentReader misdirectedWithBody =
        [](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
            std::string body;
            bool tooLarge = false;
            const bool complete = readBody(reader, body, tooLarge);
            answerMisdirected(req, res,
                              misdirected(req).value_or(std::make_pair(404, std::string("no such path"))),
                              complete);
        };
    server.Post(".*", misdirectedWithBody);
    server.Put(".*", misdirectedWithBody);
    server.Patch(".*", misdirectedWithBody);
    server.Delete(".*", misdirectedWithBody);

    // Every answer is JSON, also the ones the HTTP library gives by itself (a malformed request, a path too
    // long, an unsupported content encoding).
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            answer(res, res.status, AnswerWriter::error(describeStatus(res.status)));
            return httplib::Server::HandlerResponse::Handled;
        }));
    // Nothing above throws to the library, which would answer 500; should anything, it is not a server error
    // the client could act on differently, so it is answered as a request that could not be answered.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        answer(res, 422, AnswerWriter::error("the request could not be answered"));
    });

    if (options.accessLog) {
        auto log = options.accessLog;
        server.set_logger([log](const httplib::Request& req, const httplib::Response& res) {
            long long micros = 0;
            if (requestStart) {
                micros = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - *requestStart)
                             .count();
                requestStart.reset();
            }
            log(printableMethod(req.method) + " " + (req.path.empty() ? "-" : printable(req.path)) + " " +
                std::to_string(res.status) + " " + std::to_string(micros) + "us");
        });
    }

    int bound = -1;
    if (options.port == 0)
        bound = server.bind_to_any_port(options.host);
    else if (server.bind_to_port(options.host, options.port))
        bound = options.port;
    if (bound <= 0)
        throw std::runtime_error("cannot listen on " + ListenAddress::url(options.host, options.port));
    impl->host = options.host;
    impl->port = bound;

    auto finished = std::make_shared<std::atomic<bool>>(false);
    impl->thread = std::thread([&server, finished] {
        // A client that goes away before its answer is written must not end the process with SIGPIPE:
        // block it in this thread and in the worker threads it starts, so that the write fails instead.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        server.listen_after_bind();
        *finished = true;
    });
    // The socket already queues connections; wait until the accept loop runs, so that stop() always ends it.
    while (!server.is_running() && !*finished)
        std::this_thread::yield();
    return std::unique_ptr<EmbeddedPowerServer>(new EmbeddedPowerServer(std::move(impl)));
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
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

EmbeddedPowerServer::~EmbeddedPowerServer() {
    stop();
}

} // namespace sorvex::power
