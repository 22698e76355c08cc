// libFuzzer target: any bytes posted to either path get a JSON answer with one of the statuses the power
// service documents (200, 400, 413, 422), never a crash, a hang or a malformed answer. With address and
// undefined-behaviour sanitizers.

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

void checkAnswer(const PowerAnswer& answer) {
    check(answer.status == 200 || answer.status == 400 || answer.status == 413 || answer.status == 422);
    const json body = json::parse(answer.body, nullptr, false);
    check(!body.is_discarded());
    if (answer.status != 200) {
        check(body.is_object() && body.size() == 1 && body["error"].is_string() && !answer.error.empty());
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
    checkAnswer(PowerService::answer(SolveFor::Power, body));
    checkAnswer(PowerService::answer(SolveFor::SampleSize, body));
    return 0;
}
