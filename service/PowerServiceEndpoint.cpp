// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerServiceEndpoint.h"

#include <chrono>
#include <cstdio>
#include <exception>

#if __has_include("server/http/EmbeddedPowerServer.h")
#include "server/http/EmbeddedPowerServer.h"
// Supplies the address that calculations are posted to, either the configured one or that of a
// server started here. The constructor registers the object as the current endpoint and, when no
// address was given, starts the server; a failure ends up as a text in m_startError and on stderr,
// not as an exception. The destructor restores the endpoint that was current before and stops the
// server.
#define SORVEX_HAS_BUILT_IN_SERVER 1
#endif

namespace {
PowerServiceEndpoint* g_current = nullptr;
}

struct PowerServiceEndpoint::BuiltInServer {
#ifdef SORVEX_HAS_BUILT_IN_SERVER
    std::unique_ptr<sorvex::power::EmbeddedPowerServer> server;
#endif
};

PowerServiceEndpoint::PowerServiceEndpoint(const QString& configuredBaseAddress, const QString& builtInHost)
    : m_baseAddress(configuredBaseAddress), m_previous(g_current) {
    g_current = this;
    if (!configuredBaseAddress.isEmpty()) return;
#ifdef SORVEX_HAS_BUILT_IN_SERVER
    try {
        auto server = std::make_unique<BuiltInServer>();
        // The built-in server computes for this user alone: the shared server's limit on one request's
        // computation protects other clients and would only refuse a slow computer's own design here. It
        // gets as long as the application waits for an answer (the user can cancel before that).
        sorvex::power::EmbeddedPowerServer::Options options;
        options.host = builtInHost.toStdString();
        options.maxRequestTime = std::chrono::milliseconds(static_cast<long long>(m_timeoutInterval * 1000));
        server->server = sorvex::power::EmbeddedPowerServer::start(options);
        m_baseAddress = QString::fromStdString(server->server->baseAddress());
        m_builtInBaseAddress = m_baseAddress;
        m_server = std::move(server);
    } catch (const std::exception& e) {
        m_startError = QString::fromLocal8Bit(e.what());
    }
#else
    Q_UNUSED(builtInHost);
    m_startError = QStringLiteral("this build has no built-in power server; give --service-url");
#endif
    if (!m_startError.isEmpty())
        std::fprintf(stderr, "sorvex-lite: the built-in power server did not start: %s\n",
                     m_startError.toLocal8Bit().constData());
}

PowerServiceEndpoint::~PowerServiceEndpoint() {
    // Endpoints nest: the newest one is destroyed first, so that m_previous still points at a
    // living object when it becomes current again.
    if (g_current == this) g_current = m_previous;
#ifdef SORVEX_HAS_BUILT_IN_SERVER
    if (m_server && m_server->server) m_server->server->stop();
#endif
}

bool PowerServiceEndpoint::runsBuiltInServer() const {
    return m_server != nullptr;
}

PowerServiceEndpoint* PowerServiceEndpoint::current() {
    return g_current;
}
