// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmbeddedPowerServer.h"

#include "ComputeLanes.h"
#include "HttpFront.h"
#include "HttpListener.h"
#include "HttpWorker.h"
#include "ListenAddress.h"
#include "server/core/PowerLimits.h"

#include <boost/asio/post.hpp>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace sorvex::power {

namespace {

constexpr int maxThreads = 256;
// The computing time of a request on the quick lane: every answer the application asks for takes far less
// (a fraction of a millisecond to a few milliseconds); a costly request pays it once more.
constexpr std::chrono::milliseconds quickSlice{10};

// The open file descriptors the process may have, less room for its other files and for the sockets that are
// accepted only to be refused.
int connectionsFromDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    const rlim_t cap = 1'000'000;
    const auto descriptors =
        static_cast<long long>(limit.rlim_cur == RLIM_INFINITY ? cap : std::min<rlim_t>(limit.rlim_cur, cap));
    return static_cast<int>(std::max(1LL, descriptors - std::max(64LL, descriptors / 8)));
}

// Often enough for the shortest deadline to be met within a quarter of it, and at most once a second.
std::chrono::milliseconds watchPeriod(const EmbeddedPowerServer::Options& options) {
    const auto shortest = std::min({options.idleTimeout, options.headerTimeout, options.bodyTimeout,
                                    std::max(options.bodyGrace, std::chrono::milliseconds(40))});
    return std::clamp(shortest / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
}

} // namespace

struct EmbeddedPowerServer::Impl {
    // What serves, built in the order of these members and destroyed in the reverse order once no thread runs
    // it. Stopping cleanly depends on that order:
    // - front is used by every connection, so it outlives them all;
    // - destroying a worker destroys its context, and with it the handlers that hold its connections;
    // - the compute lanes go before the workers, since the computations not begun hold connections, whose
    //   sockets belong to the workers' contexts;
    // - the listener's own worker is destroyed before the workers, since its pending accept holds a socket of
    //   a worker's context; the listener (its acceptor and timer) goes before the context it uses.
    struct Serving {
        HttpFront front;
        std::vector<std::unique_ptr<HttpWorker>> workers;
        std::optional<ComputeLanes> compute;
        HttpWorker accepting;
        std::optional<HttpListener> listener;
    };

    std::optional<Serving> serving;
    std::vector<std::thread> threads; // one per worker, and one for the listener
    std::string host;
    int port = 0;
    std::mutex stopMutex;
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
    if (options.maxConnections < 0) throw std::invalid_argument("the most connections must not be negative");
    if (options.maxBodyMemory < PowerLimits::maxBodyBytes)
        throw std::invalid_argument("the memory for request bodies must hold at least one body of " +
                                    std::to_string(PowerLimits::maxBodyBytes) + " bytes");
    using std::chrono::milliseconds;
    if (options.maxRequestTime <= milliseconds(0) || options.headerTimeout <= milliseconds(0) ||
        options.bodyTimeout <= milliseconds(0) || options.idleTimeout <= milliseconds(0) ||
        options.bodyGrace < milliseconds(0) || options.bodyMinRate == 0 ||
        options.bodyRateWindow <= milliseconds(0))
        throw std::invalid_argument("the times a request may take must be positive");

    auto impl = std::make_unique<Impl>();
    Impl::Serving& serving = impl->serving.emplace();
    HttpFront& front = serving.front;
    front.accessLog = options.accessLog;
    front.maxConnections =
        options.maxConnections > 0 ? options.maxConnections : connectionsFromDescriptorLimit();
    front.bodyBudget.setLimit(options.maxBodyMemory);
    front.maxRequestTime = options.maxRequestTime;
    front.headerTimeout = options.headerTimeout;
    front.bodyTimeout = options.bodyTimeout;
    front.bodyGrace = options.bodyGrace;
    front.minBodyRate = options.bodyMinRate;
    front.bodyRateWindow = options.bodyRateWindow;
    front.idleTimeout = options.idleTimeout;
    for (int i = 0; i < options.threads; ++i)
        serving.workers.push_back(std::make_unique<HttpWorker>(watchPeriod(options)));
    front.compute = &serving.compute.emplace(options.threads, options.maxRequestTime, quickSlice);
    HttpListener& listener = serving.listener.emplace(serving.accepting.context(), options.host, options.port,
                                                      serving.workers, serving.front);
    impl->host = options.host;
    impl->port = listener.port();
    listener.start();

    std::vector<HttpWorker*> running;
    for (auto& worker : serving.workers)
        running.push_back(worker.get());
    running.push_back(&serving.accepting);
    auto server = std::unique_ptr<EmbeddedPowerServer>(new EmbeddedPowerServer(std::move(impl)));
    try {
        for (HttpWorker* worker : running) {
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

std::string EmbeddedPowerServer::metricsText() const {
    return impl_->serving ? impl_->serving->front.metricsPage() : std::string();
}

bool EmbeddedPowerServer::drain(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    {
        std::lock_guard<std::mutex> lock(impl_->stopMutex);
        if (!impl_->serving) return true;
        Impl::Serving& serving = *impl_->serving;
        serving.front.draining.store(true);
        boost::asio::post(serving.accepting.context(), [&serving] { serving.listener->stopAccepting(); });
        for (auto& worker : serving.workers)
            boost::asio::post(worker->context(), [&worker = *worker] { worker.drain(); });
    }
    // The connections end on their own threads; a few milliseconds of waiting between looks is nothing
    // beside the time a request takes.
    bool drained = false;
    while (!(drained = impl_->serving->front.openConnections.load() == 0) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop();
    return drained;
}

void EmbeddedPowerServer::stop() {
    std::lock_guard<std::mutex> lock(impl_->stopMutex);
    if (!impl_->serving) return;
    // The computations under way end at their next look at the budget; their answers are not sent.
    impl_->serving->compute->stop();
    impl_->serving->accepting.stop();
    for (auto& worker : impl_->serving->workers)
        worker->stop();
    for (std::thread& thread : impl_->threads)
        thread.join();
    impl_->threads.clear();
    // No thread runs now: close the listening socket, then every connection, in the order Serving states.
    impl_->serving.reset();
}

EmbeddedPowerServer::~EmbeddedPowerServer() {
    stop();
}

} // namespace sorvex::power
