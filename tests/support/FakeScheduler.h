#pragma once

#include "platform/Scheduler.h"

#include <functional>
#include <memory>
#include <vector>

namespace test {

// Virtual time: nothing runs until the test advances the clock.
// Like the real one it is used from the main thread only: a call from any
// other thread ends the test program with a message.
class FakeScheduler final : public platform::Scheduler {
public:
    using platform::Scheduler::after;
    using platform::Scheduler::repeating;
    double now() const override { return m_now; }
    // The calendar time moves with the virtual clock from `wallClockAtStart`.
    double wallClock() const override { return wallClockAtStart + (m_now - 1000.0); }
    double wallClockAtStart = 1'700'000'000.0; // 14 November 2023, 22:13:20 UTC
    platform::TimerHandle after(double seconds, std::function<void()> fn) override;
    platform::TimerHandle repeating(double seconds, std::function<void()> fn) override;

    // Moves the clock forward, running every call that falls due, in order of
    // due time (then of scheduling).
    void advance(double seconds);
    // Runs what is due now (the main queue), including what that schedules.
    void runPending() { advance(0); }
    // Calls still waiting to run.
    int pendingCount() const;

private:
    struct Task {
        double due;
        long seq;
        double interval; // 0 = once
        std::function<void()> fn;
        std::shared_ptr<bool> alive;
    };
    platform::TimerHandle add(double seconds, double interval, std::function<void()> fn);

    double m_now = 1000.0;
    long m_seq = 0;
    std::vector<Task> m_tasks;
};

} // namespace test
