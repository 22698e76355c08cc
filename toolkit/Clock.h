// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

namespace tk {

// One clock for every delayed call, one-shot timer and the launch pause.
// The application runs on real time; tests install a TestClock and advance it,
// so no test ever waits for seconds to pass.
class Clock {
public:
    using Id = quint64;
    virtual ~Clock() = default;

    // Milliseconds since the clock started.
    virtual qint64 now() const = 0;
    // Runs fn on the main thread after delayMs, unless cancelled or the context is gone.
    virtual Id schedule(qint64 delayMs, QObject* context, std::function<void()> fn) = 0;
    virtual void cancel(Id id) = 0;
    // Blocks the main thread for the given time (the launch pause).
    virtual void sleepBlocking(qint64 ms) = 0;

    static Clock& instance();
    // Installs a clock; returns the previous one. The clock takes effect for new calls.
    static std::unique_ptr<Clock> install(std::unique_ptr<Clock> clock);
};

class RealClock final : public Clock {
public:
    RealClock();
    qint64 now() const override;
    Id schedule(qint64 delayMs, QObject* context, std::function<void()> fn) override;
    void cancel(Id id) override;
    void sleepBlocking(qint64 ms) override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

class TestClock final : public Clock {
public:
    qint64 now() const override { return m_now; }
    Id schedule(qint64 delayMs, QObject* context, std::function<void()> fn) override;
    void cancel(Id id) override;
    // A blocked main thread runs nothing: time moves on, due calls wait for the next advance.
    void sleepBlocking(qint64 ms) override {
        m_now += ms;
        m_slept += ms;
    }

    // Moves time forward by ms, running every call that falls due, in time order.
    void advance(qint64 ms);
    int pendingCount() const { return int(m_queue.size()); }
    qint64 totalSlept() const { return m_slept; }

private:
    struct Pending {
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };
    qint64 m_now = 0;
    qint64 m_slept = 0;
    Id m_next = 1;
    std::multimap<std::pair<qint64, Id>, Pending> m_queue;
};

// Convenience: a delayed call on the current clock (performSelector:withObject:afterDelay:).
Clock::Id performAfterDelay(QObject* context, double seconds, std::function<void()> fn);

// A one-shot timer on the current clock (NSTimer scheduledTimerWithTimeInterval:... repeats:NO).
class Timer : public QObject {
    Q_OBJECT
public:
    static Timer* scheduledOneShot(double seconds, QObject* target, std::function<void()> fn);
    void invalidate();
    bool isValid() const { return m_valid; }

private:
    explicit Timer(QObject* parent) : QObject(parent) {}
    Clock::Id m_id = 0;
    bool m_valid = true;
};

} // namespace tk
