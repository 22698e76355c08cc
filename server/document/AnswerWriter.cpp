// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnswerWriter.h"

#include "server/core/NumberText.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <system_error>

namespace sorvex::power {

namespace {

void appendNumber(std::string& out, double value) {
    out += numberText(value);
}

void appendInteger(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    out.append(buffer, end);
}

} // namespace

std::string AnswerWriter::results(const std::vector<PowerResult>& results) {
    std::string out;
    out.reserve(results.size() * 300 + 2);
    out += '[';
    bool first = true;
    for (const PowerResult& r : results) {
        if (!first) out += ',';
        first = false;
        out += R"({"test":{"type":")";
        out += testTypeName(r.test);
        out += R"("},"alpha":{"alphaValue":)";
        appendNumber(out, r.alpha);
        out += R"(},"betaScale":{"value":)";
        appendNumber(out, r.betaScale);
        out += R"(},"sigmaScale":{"value":)";
        appendNumber(out, r.sigmaScale);
        out += R"(},"nominalPower":)";
        if (r.nominalPower) {
            out += R"({"value":)";
            appendNumber(out, *r.nominalPower);
            out += '}';
        } else {
            out += "null";
        }
        out += R"(,"actualPower":)";
        appendNumber(out, r.actualPower);
        out += R"(,"totalSampleSize":)";
        appendInteger(out, r.totalSampleSize);
        out +=
            R"(,"powerMethod":{"powerMethodEnum":"CONDITIONAL"},"quantile":null,"confidenceInterval":null})";
    }
    out += ']';
    return out;
}

std::string AnswerWriter::error(const std::string& message, const std::string& entry) {
    // Messages quote parts of the request; replace anything that is not valid UTF-8.
    nlohmann::json body{{"error", message}};
    if (!entry.empty()) body["entry"] = entry;
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace sorvex::power
