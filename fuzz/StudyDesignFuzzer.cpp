// libFuzzer target: any bytes posted to either path get a JSON answer with one of the statuses the power
// service documents (200, 400, 413, 422), never a crash, a hang or a malformed answer. A second JSON parser
// (nlohmann-json) checks the reader's verdict: a body it refuses is answered with 400, and a body the reader
// calls "not JSON" is one it refuses too. With address and undefined-behaviour sanitizers.

#include "PowerService.h"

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

void checkAnswer(const PowerAnswer& answer, bool isJson) {
    check(answer.status == 200 || answer.status == 400 || answer.status == 413 || answer.status == 422);
    if (!isJson) check(answer.status == 400);
    if (answer.error.rfind("the body is not JSON", 0) == 0) check(!isJson);
    const json body = json::parse(answer.body, nullptr, false);
    check(!body.is_discarded());
    if (answer.status != 200) {
        check(body.is_object() && body["error"].is_string() && !answer.error.empty());
        // A second member names the entry at fault, when there is one.
        check(body.size() == (answer.entry.empty() ? 1u : 2u));
        if (!answer.entry.empty()) check(body["entry"] == answer.entry);
        return;
    }
    check(body.is_array());
    for (const json& result : body) {
        const double power = result["actualPower"].get<double>();
        check(power >= 0.0 && power <= 1.0);
        check(result["totalSampleSize"].is_number_integer() &&
              result["totalSampleSize"].get<std::int64_t>() >= 2);
        if (result["nominalPower"].is_object()) check(power >= result["nominalPower"]["value"].get<double>());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const bool isJson = json::accept(body);
    checkAnswer(PowerService::answer(SolveFor::Power, body), isJson);
    checkAnswer(PowerService::answer(SolveFor::SampleSize, body), isJson);
    return 0;
}
