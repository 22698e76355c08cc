// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/core/ComputeBudget.h"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>

namespace sorvex::power {

// The threads that compute the answers, apart from those that read and write the connections, so that a
// computation never holds up another connection's reading or writing. Two lanes of `threads` threads each:
// every request is computed first on the quick lane, within a short slice of its time; one that needs more is
// computed again from the start on the long lane, within the rest of its time. Costly requests so wait for
// each other, and a cheap one waits for no costly one longer than a slice.
class ComputeLanes {
public:
    using Clock = std::chrono::steady_clock;

    // One request's computation. compute gives the answer within the budget it is handed (its status and
    // body, or the refusal of a design whose computation the budget ends); clientGone tells whether its
    // client has gone (asked every few milliseconds of computing); done takes the answer, on a lane's thread,
    // with whether the request's whole time was spent.
    template <class Answer> struct Job {
        std::function<Answer(ComputeBudget&)> compute;
        std::function<bool()> clientGone;
        std::function<void(Answer, bool timeSpent)> done;
    };

    // A request may compute for `allowed` in all, the first `slice` of it on the quick lane.
    ComputeLanes(int threads, std::chrono::milliseconds allowed, std::chrono::milliseconds slice);
    ~ComputeLanes() { stop(); }
    ComputeLanes(const ComputeLanes&) = delete;
    ComputeLanes& operator=(const ComputeLanes&) = delete;

    template <class Answer> void submit(Job<Answer> job);
    // Ends the computations under way at their next look at the budget (as if their clients had gone),
    // drops those not begun, and waits for the threads.
    void stop();

    std::chrono::milliseconds allowed() const { return allowed_; }
    std::chrono::milliseconds slice() const { return slice_; }

private:
    std::function<bool()> goneOrStopping(std::function<bool()> clientGone) {
        return [this, clientGone = std::move(clientGone)] {
            return stopping_.load(std::memory_order_relaxed) || (clientGone && clientGone());
        };
    }

    std::chrono::milliseconds allowed_;
    std::chrono::milliseconds slice_;
    std::atomic<bool> stopping_{false};
    boost::asio::thread_pool quick_;
    boost::asio::thread_pool long_;
};

template <class Answer> void ComputeLanes::submit(Job<Answer> job) {
    boost::asio::post(quick_, [this, job = std::move(job)]() mutable {
        const Clock::time_point start = Clock::now();
        const std::chrono::milliseconds slice = std::min(slice_, allowed_);
        Answer answer;
        bool spent = false;
        {
            ComputeBudget budget(allowed_, start + slice, goneOrStopping(job.clientGone));
            answer = job.compute(budget);
            spent = budget.timeSpent();
        }
        if (!spent || slice >= allowed_) return job.done(std::move(answer), spent);
        // More than a slice: from the start again on the long lane, within what is left of its time there.
        const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        boost::asio::post(long_, [this, job = std::move(job), used]() mutable {
            ComputeBudget budget(allowed_, Clock::now() + (allowed_ - std::min(used, allowed_)),
                                 goneOrStopping(job.clientGone));
            Answer answer = job.compute(budget);
            job.done(std::move(answer), budget.timeSpent());
        });
    });
}

} // namespace sorvex::power
