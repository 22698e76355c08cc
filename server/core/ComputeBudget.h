// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>

namespace sorvex::power {

// The client of a request has gone before its answer was computed: the computation stops and nothing is
// answered.
class RequestAbandoned : public std::runtime_error {
public:
    RequestAbandoned() : std::runtime_error("the client has gone") {}
};

// How long the computation of one request may take, and whether its client still waits for the answer.
// The computation calls check() before every evaluation of a distribution: one evaluation is short (its
// series are bounded by the iteration limit of Boost.Math's policy), so a request overruns its time by at
// most one of them.
class ComputeBudget {
public:
    using Clock = std::chrono::steady_clock;

    // No limit, and a client that never goes.
    ComputeBudget() = default;
    // From now on, allowed; clientGone (may be empty) is asked at most every few milliseconds.
    explicit ComputeBudget(std::chrono::milliseconds allowed, std::function<bool()> clientGone = {});
    // Until deadline, for a request allowed `allowed` in all (the time its refusal names) of which some was
    // spent before: a computation taken up again.
    ComputeBudget(std::chrono::milliseconds allowed, Clock::time_point deadline,
                  std::function<bool()> clientGone);

    // Throws DesignError (422) once the time is spent, RequestAbandoned once the client has gone.
    void check();
    // Whether check() has found the time spent.
    bool timeSpent() const { return timeSpent_; }

private:
    std::chrono::milliseconds allowed_{0};
    Clock::time_point deadline_ = Clock::time_point::max();
    std::function<bool()> clientGone_;
    Clock::time_point nextAsk_;
    bool timeSpent_ = false;
};

} // namespace sorvex::power
