// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace sorvex::power {

// Texts of HTTP requests as the power server's HTTP front reads and logs them.
class HttpText {
public:
    // ASCII letters compared without case, as HTTP compares field values such as "100-continue".
    static bool equalsIgnoringCase(std::string_view a, std::string_view b);
    // Without the blanks and tabs around it.
    static std::string_view trimmed(std::string_view text);
    // The target without scheme and authority when it has the absolute form ("http://host:8080/power/power"
    // gives "/power/power", RFC 9112 section 3.2.2); any other target as it is.
    static std::string_view originPath(std::string_view target);
    // The path of a request target: up to the query, with %XX sequences decoded (others, and %2F, which
    // would make a separator of a segment's slash, are kept as they are).
    static std::string decodedPath(std::string_view target);
    // For the access log and error messages: bytes that are not printable ASCII are written as %XX, so that a
    // request cannot add lines or control characters to the log.
    static std::string printable(std::string_view text);
};

} // namespace sorvex::power
