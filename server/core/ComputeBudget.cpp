// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComputeBudget.h"

#include "DesignError.h"

#include <string>

namespace sorvex::power {

namespace {

// Asking whether the client has gone is a system call; an evaluation costs a few microseconds.
constexpr std::chrono::milliseconds askInterval{5};

} // namespace

ComputeBudget::ComputeBudget(std::chrono::milliseconds allowed, std::function<bool()> clientGone)
    : allowed_(allowed), deadline_(Clock::now() + allowed), clientGone_(std::move(clientGone)),
      nextAsk_(Clock::now() + askInterval) {}

ComputeBudget::ComputeBudget(std::chrono::milliseconds allowed, Clock::time_point deadline,
                             std::function<bool()> clientGone)
    : allowed_(allowed), deadline_(deadline), clientGone_(std::move(clientGone)),
      nextAsk_(Clock::now() + askInterval) {}

void ComputeBudget::check() {
    if (deadline_ == Clock::time_point::max() && !clientGone_) return;
    const Clock::time_point now = Clock::now();
    if (now > deadline_) {
        timeSpent_ = true;
        throw DesignError(422, "the design needs more computing than one request may take (" +
                                   std::to_string(allowed_.count()) +
                                   " ms); ask for fewer results at a time");
    }
    if (clientGone_ && now >= nextAsk_) {
        nextAsk_ = now + askInterval;
        if (clientGone_()) throw RequestAbandoned();
    }
}

} // namespace sorvex::power
