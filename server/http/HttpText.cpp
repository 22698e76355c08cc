// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpText.h"

namespace sorvex::power {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool HttpText::equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string_view HttpText::trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string_view HttpText::originPath(std::string_view target) {
    std::size_t authority = 0;
    for (const std::string_view scheme : {"http://", "https://"})
        if (target.size() >= scheme.size() && equalsIgnoringCase(target.substr(0, scheme.size()), scheme))
            authority = scheme.size();
    if (authority == 0) return target;
    const std::size_t path = target.find_first_of("/?", authority);
    if (path == std::string_view::npos || target[path] == '?') return "/";
    return target.substr(path);
}

std::string HttpText::decodedPath(std::string_view target) {
    target = target.substr(0, target.find('?'));
    std::string path;
    path.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '%' && i + 2 < target.size()) {
            const int high = hexDigit(target[i + 1]);
            const int low = hexDigit(target[i + 2]);
            // An encoded slash is part of a segment, not a separator (RFC 3986 section 2.2): it stays
            // encoded, so that "/power%2Fpower" is not the path "/power/power".
            if (high >= 0 && low >= 0 && high * 16 + low != '/') {
                path += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        path += target[i];
    }
    return path;
}

std::string HttpText::printable(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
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

} // namespace sorvex::power
