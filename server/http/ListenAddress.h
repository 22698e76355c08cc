// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sorvex::power {

// A host and port to listen on, as given on a command line: "127.0.0.1:8080", "localhost:0", "[::1]:8080".
struct ListenAddress {
    std::string host;
    int port = 0;

    // Gives nothing for a text without a host, without a port, or with a port outside 0..65535.
    static std::optional<ListenAddress> parse(std::string_view text);

    // "http://host:port"; an IPv6 host is put in brackets.
    static std::string url(const std::string& host, int port);
};

} // namespace sorvex::power
