#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace platform {

struct Services;

// A handle on a delayed or repeating call. Cancelling is idempotent; a
// default-made handle is inactive.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<bool> alive) : m_alive(std::move(alive)) {}
    void cancel() {
        if (m_alive)
            *m_alive = false;
    }
    bool isActive() const { return m_alive && *m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

// The one clock and scheduler of the program. Everything that is timed
// (delays, repeating timers, double-tap windows) asks it, so tests drive time
// without sleeping.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Seconds on a monotonic clock.
    virtual double now() const = 0;
    // The calendar time: seconds since 1970. Any thread.
    virtual double wallClock() const;
    // Runs `fn` on the main thread after `seconds` (0 = on the next turn of the loop).
    virtual TimerHandle after(double seconds, std::function<void()> fn) = 0;
    // Runs `fn` on the main thread every `seconds` until cancelled.
    virtual TimerHandle repeating(double seconds, std::function<void()> fn) = 0;

    // The same, tied to `context`: a call due once `context` is gone is
    // dropped (a repeating one stops), as with QTimer::singleShot(ms,
    // context, fn). Prefer these: a call then never outlives its owner.
    TimerHandle after(double seconds, const QObject* context, std::function<void()> fn);
    TimerHandle repeating(double seconds, const QObject* context, std::function<void()> fn);

    // The installed services' scheduler (see Services.h).
    static Scheduler& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static Scheduler& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(Scheduler* scheduler);
};

// A delay in whole milliseconds for Qt's timers: rounded to the nearest,
// 0 for nothing, a negative value or NaN, and clamped to what a timer holds
// (about 24 days) instead of overflowing.
int delayMilliseconds(double seconds);

// The Qt event loop's scheduler.
class QtScheduler final : public Scheduler {
public:
    using Scheduler::after;
    using Scheduler::repeating;
    double now() const override;
    TimerHandle after(double seconds, std::function<void()> fn) override;
    TimerHandle repeating(double seconds, std::function<void()> fn) override;
};

// Queues `fn` on the main queue of `record`'s scheduler: it runs after the
// current event has been handled. A part queues on its own record, so that a
// test building it on fakes drives its work.
inline TimerHandle mainQueue(const Services& record, std::function<void()> fn) {
    return Scheduler::of(record).after(0, std::move(fn));
}
inline TimerHandle after(const Services& record, double seconds, std::function<void()> fn) {
    return Scheduler::of(record).after(seconds, std::move(fn));
}
// The same, dropped when `context` is gone by the time they are due.
inline TimerHandle mainQueue(const Services& record, const QObject* context,
                             std::function<void()> fn) {
    return Scheduler::of(record).after(0, context, std::move(fn));
}
inline TimerHandle after(const Services& record, double seconds, const QObject* context,
                         std::function<void()> fn) {
    return Scheduler::of(record).after(seconds, context, std::move(fn));
}

// There are no forms without a record: what runs outside any part names the
// installed scheduler itself (`Scheduler::shared().after(…)`), which the
// include check allows only where it is listed.

} // namespace platform
