// SPDX-License-Identifier: GPL-3.0-or-later
// sorvex-power-server: the power server as a program.
//
//   sorvex-power-server [--listen HOST:PORT] [--threads N] [--max-connections N] [--max-request-ms MS]
//
// Prints "listening on http://HOST:PORT" on standard output once it accepts connections, one access-log line
// per request on standard error. On SIGINT or SIGTERM it drains: it stops accepting, finishes the requests it
// has (for at most drainTime), and exits 0.

#include "server/http/EmbeddedPowerServer.h"
#include "server/http/ListenAddress.h"

#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

namespace {

// Less than the 5 s an orchestrator commonly allows between SIGTERM and SIGKILL, with room for stopping.
constexpr std::chrono::milliseconds drainTime{4500};

// In the layout help2man reads (Usage, Options): the manual page's synopsis and options come from it.
const char usage[] =
    "Usage: sorvex-power-server [--listen HOST:PORT] [--threads N] [--max-connections N] [--max-request-ms "
    "MS]\n"
    "Serves exact one-way ANOVA power and sample size over HTTP.\n"
    "\n"
    "Options:\n"
    "  --listen HOST:PORT     address to listen on (default 127.0.0.1:8080; port 0 picks a free one)\n"
    "  --threads N            threads that read and write connections, 1 to 256 (default 4), and as\n"
    "                         many in each of the two lanes that compute: the quick one, where every\n"
    "                         request computes first for 10 ms, and the long one for the rest\n"
    "  --max-connections N    open connections at most, beyond them 503 (default: the descriptor limit\n"
    "                         less an eighth of it or 64, whichever is more)\n"
    "  --max-request-ms MS    computing time of one request, beyond it 422 (default 250)\n"
    "  -h, --help             show this help\n"
    "  --version              show the version\n";

// A whole number from first to last within the bounds.
bool parseNumber(const std::string& value, long long first, long long last, long long& into) {
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), into);
    return error == std::errc() && end == value.data() + value.size() && into >= first && into <= last;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "sorvex-power-server: %s\n%s", message.c_str(), usage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    sorvex::power::EmbeddedPowerServer::Options options;
    options.host = "127.0.0.1";
    options.port = 8080;
    options.threads = 4;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("sorvex-power-server %s\n", SORVEX_VERSION);
            return 0;
        }
        if (arg == "--listen" || arg == "--threads" || arg == "--max-connections" ||
            arg == "--max-request-ms") {
            if (i + 1 >= argc) return usageError(arg + " needs a value");
            const std::string value = argv[++i];
            if (arg == "--listen") {
                const auto address = sorvex::power::ListenAddress::parse(value);
                if (!address)
                    return usageError("--listen needs HOST:PORT with a port 0 to 65535, not \"" + value +
                                      "\"");
                options.host = address->host;
                options.port = address->port;
            } else if (arg == "--threads") {
                long long threads = 0;
                if (!parseNumber(value, 1, 256, threads))
                    return usageError("--threads needs a number from 1 to 256, not \"" + value + "\"");
                options.threads = static_cast<int>(threads);
            } else if (arg == "--max-connections") {
                long long connections = 0;
                if (!parseNumber(value, 1, 1'000'000, connections))
                    return usageError("--max-connections needs a number from 1 to 1000000, not \"" + value +
                                      "\"");
                options.maxConnections = static_cast<int>(connections);
            } else {
                long long milliseconds = 0;
                if (!parseNumber(value, 1, 3'600'000, milliseconds))
                    return usageError("--max-request-ms needs a number from 1 to 3600000, not \"" + value +
                                      "\"");
                options.maxRequestTime = std::chrono::milliseconds(milliseconds);
            }
            continue;
        }
        return usageError("unknown argument \"" + arg + "\"");
    }

    // Handle SIGINT and SIGTERM by waiting for them here: block them before any thread starts, so that every
    // thread inherits the mask and sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    static std::mutex logMutex;
    options.accessLog = [](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        std::fprintf(stderr, "%s\n", line.c_str());
    };

    std::unique_ptr<sorvex::power::EmbeddedPowerServer> server;
    try {
        server = sorvex::power::EmbeddedPowerServer::start(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sorvex-power-server: %s\n", e.what());
        return 1;
    }
    std::printf("listening on %s\n", server->baseAddress().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    if (!server->drain(drainTime))
        std::fprintf(stderr, "sorvex-power-server: stopped with requests unfinished after %lld ms\n",
                     static_cast<long long>(drainTime.count()));
    return 0;
}
