// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <set>

namespace tk {

namespace {
// Provides one replaceable clock for all delayed work: RealClock runs on Qt timers, TestClock on a
// queue that moves only when told. Timer and performAfterDelay() go through Clock::instance(), so
// an installed clock takes over their later calls. Callbacks tied to a context object are dropped
// once that object is gone.
std::unique_ptr<Clock>& slot() {
    static std::unique_ptr<Clock> clock;
    return clock;
}
} // namespace

Clock& Clock::instance() {
    auto& c = slot();
    // Created on first use, and again after a null clock was installed.
    if (!c) c = std::make_unique<RealClock>();
    return *c;
}

std::unique_ptr<Clock> Clock::install(std::unique_ptr<Clock> clock) {
    // The caller gets ownership of the old clock and can install it again later.
    auto previous = std::move(slot());
    slot() = std::move(clock);
    return previous;
}

struct RealClock::State {
    QElapsedTimer elapsed;
    Id next = 1;
    std::set<Id> cancelled;
};

RealClock::RealClock() : m_state(std::make_shared<State>()) {
    m_state->elapsed.start();
}

qint64 RealClock::now() const {
    return m_state->elapsed.elapsed();
}

Clock::Id RealClock::schedule(qint64 delayMs, QObject* context, std::function<void()> fn) {
    const Id id = m_state->next++;
    // A weak reference, so callbacks still pending when the clock is destroyed do nothing instead
    // of keeping its state alive.
    std::weak_ptr<State> weak = m_state;
    QPointer<QObject> guard = context;
    // A null guard alone can't tell "no context was given" from "the context was destroyed"; only
    // the latter must drop the callback.
    const bool hasContext = context != nullptr;
    QTimer::singleShot(std::max<qint64>(0, delayMs), Qt::PreciseTimer,
                       context ? context : QCoreApplication::instance(),
                       [weak, id, guard, hasContext, fn = std::move(fn)] {
                           auto state = weak.lock();
                           // erase() returns 1 for a cancelled id, which both skips the callback
                           // and forgets the id.
                           if (!state || state->cancelled.erase(id)) return;
                           if (hasContext && !guard) return;
                           fn();
                       });
    return id;
}

void RealClock::cancel(Id id) {
    m_state->cancelled.insert(id);
}

void RealClock::sleepBlocking(qint64 ms) {
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, ms)));
}

Clock::Id TestClock::schedule(qint64 delayMs, QObject* context, std::function<void()> fn) {
    const Id id = m_next++;
    // Keyed by due time, then id, so callbacks due at the same moment run in the order they were
    // scheduled.
    m_queue.emplace(std::make_pair(m_now + std::max<qint64>(0, delayMs), id),
                    Pending{QPointer<QObject>(context), context != nullptr, std::move(fn)});
    return id;
}

void TestClock::cancel(Id id) {
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->first.second == id) {
            m_queue.erase(it);
            return;
        }
    }
}

void TestClock::advance(qint64 ms) {
    const qint64 target = m_now + ms;
    while (!m_queue.empty() && m_queue.begin()->first.first <= target) {
        // Taken out of the queue before it runs, so the callback may schedule or cancel freely.
        // With advance(100) from 0, a callback at 30 that schedules another 50 ms ahead gets it
        // run at 80 in this same call.
        auto node = m_queue.extract(m_queue.begin());
        m_now = std::max(m_now, node.key().first);
        Pending& p = node.mapped();
        if (p.hasContext && !p.context) continue;
        p.fn();
    }
    m_now = target;
}

Clock::Id performAfterDelay(QObject* context, double seconds, std::function<void()> fn) {
    // Seconds are rounded to whole milliseconds: 0.25 becomes 250.
    return Clock::instance().schedule(qRound64(seconds * 1000.0), context, std::move(fn));
}

Timer* Timer::scheduledOneShot(double seconds, QObject* target, std::function<void()> fn) {
    auto* timer = new Timer(target);
    QPointer<Timer> self = timer;
    timer->m_id = Clock::instance().schedule(qRound64(seconds * 1000.0), target, [self, fn = std::move(fn)] {
        if (!self || !self->m_valid) return;
        // Cleared before the callback, so an invalidate() from inside it returns at once and
        // deletion is left to the line after.
        self->m_valid = false;
        fn();
        self->deleteLater();
    });
    return timer;
}

void Timer::invalidate() {
    if (!m_valid) return;
    m_valid = false;
    Clock::instance().cancel(m_id);
    deleteLater();
}

} // namespace tk
