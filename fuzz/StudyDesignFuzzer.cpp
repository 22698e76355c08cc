// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes posted to any path get a JSON answer with one of the statuses the power
// service documents (200, 400, 413, 422), never a crash, a hang or a malformed answer. A second JSON parser
// (nlohmann-json) checks the reader's verdict: a body it refuses is answered with 400, and a body the reader
// calls "not JSON" is one it refuses too. With address and undefined-behaviour sanitizers.

#include "server/service/PowerService.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using nlohmann::json;
using sorvex::power::PowerAnswer;
using sorvex::power::PowerService;
using sorvex::power::SolveFor;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// The statuses and error bodies every path answers with; true for a 200 whose body is a JSON list.
bool checkStatus(const PowerAnswer& answer, bool isJson, json& body) {
    check(answer.status == 200 || answer.status == 400 || answer.status == 413 || answer.status == 422);
    if (!isJson) check(answer.status == 400);
    if (answer.error.rfind("the body is not JSON", 0) == 0) check(!isJson);
    body = json::parse(answer.body, nullptr, false);
    check(!body.is_discarded());
    if (answer.status != 200) {
        check(body.is_object() && body["error"].is_string() && !answer.error.empty());
        // A second member names the entry at fault, when there is one.
        check(body.size() == (answer.entry.empty() ? 1u : 2u));
        if (!answer.entry.empty()) check(body["entry"] == answer.entry);
        return false;
    }
    check(body.is_array());
    return true;
}

void checkAnswer(const PowerAnswer& answer, bool isJson) {
    json body;
    if (!checkStatus(answer, isJson, body)) return;
    for (const json& result : body) {
        const double power = result["actualPower"].get<double>();
        check(power >= 0.0 && power <= 1.0);
        check(result["totalSampleSize"].is_number_integer() &&
              result["totalSampleSize"].get<std::int64_t>() >= 2);
        if (result["nominalPower"].is_object()) check(power >= result["nominalPower"]["value"].get<double>());
    }
}

// The smallest detectable effect: a scale and an f of 0 or more for a target between 0 and 1.
void checkSensitivity(const PowerAnswer& answer, bool isJson) {
    json body;
    if (!checkStatus(answer, isJson, body)) return;
    for (const json& result : body) {
        const double target = result["targetPower"].get<double>();
        check(target > 0.0 && target < 1.0);
        check(result["effectSizeF"].get<double>() >= 0.0 &&
              result["meanDifferenceScale"].get<double>() >= 0.0);
    }
}

// The pairwise comparisons: every pair of groups once, counted from 1, each with a power between 0 and 1.
void checkPairwise(const PowerAnswer& answer, bool isJson) {
    json body;
    if (!checkStatus(answer, isJson, body)) return;
    for (const json& result : body) {
        const std::size_t pairs = result["pairs"].size();
        std::size_t k = 2;
        while (k * (k - 1) / 2 < pairs)
            ++k;
        check(k * (k - 1) / 2 == pairs);
        std::size_t p = 0;
        for (std::size_t i = 1; i < k; ++i) {
            for (std::size_t j = i + 1; j <= k; ++j, ++p) {
                const json& pair = result["pairs"][p];
                check(pair["groups"] == json::array({i, j}));
                const double power = pair["power"].get<double>();
                check(power >= 0.0 && power <= 1.0);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const bool isJson = json::accept(body);
    checkAnswer(PowerService::answer(SolveFor::Power, body), isJson);
    checkAnswer(PowerService::answer(SolveFor::SampleSize, body), isJson);
    sorvex::power::ComputeBudget unlimited;
    checkSensitivity(PowerService::sensitivity(body, unlimited), isJson);
    checkPairwise(PowerService::pairwise(body, unlimited), isJson);
    return 0;
}
