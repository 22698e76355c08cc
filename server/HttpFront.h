#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace sorvex::power {

// What the listener and every connection of one server share: the settings they keep to.
struct HttpFront {
    using AccessLog = std::function<void(const std::string& line)>;

    // Called once per request with "METHOD PATH STATUS MICROSECONDSus", from the worker threads; may be
    // empty.
    AccessLog accessLog;
};

} // namespace sorvex::power
