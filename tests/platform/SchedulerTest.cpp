/*
 * Checks when scheduled calls run: that they are dropped with the object they belong to, that
 * delays in seconds become valid timer intervals, and that a huge delay does not fire early. The
 * first test moves a fake clock by hand, while the one for QtScheduler runs the real Qt event
 * loop.
 */
#include "platform/Scheduler.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QObject>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <thread>

namespace {

TEST(Scheduler, ACallTiedToAContextIsDroppedOnceTheContextIsGone) {
    auto& clock = *test::env().scheduler;
    auto owner = std::make_unique<QObject>();
    auto kept = std::make_unique<QObject>();
    int once = 0;
    int ticks = 0;
    int keptCalls = 0;
    platform::after(platform::services::current(), 1, owner.get(), [&] { ++once; });
    platform::mainQueue(platform::services::current(), kept.get(), [&] { ++keptCalls; });
    const platform::TimerHandle repeating = clock.repeating(0.5, owner.get(), [&] { ++ticks; });
    // Enough for one tick at 0.5 but not for the single call due at 1, which is therefore still
    // pending when its owner goes.
    clock.advance(0.6);
    EXPECT_EQ(ticks, 1);
    owner.reset();
    clock.advance(5);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(repeating.isActive()); // a repeating call stops with its context
    EXPECT_EQ(keptCalls, 1);
    EXPECT_EQ(clock.pendingCount(), 0);
}

// 0.6 ms rounds up to 1 and 0.4 ms down to 0. 2.1e6 s is 2,100,000,000 ms and still fits an int,
// whose largest value is 2,147,483,647; 2.2e6 s does not and is held at that value.
TEST(Scheduler, DelaysAreRoundedAndClampedForQtTimers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const int most = std::numeric_limits<int>::max();
    const struct {
        double seconds;
        int ms;
    } cases[] = {{0, 0},        {-3, 0},       {nan, 0},    {-inf, 0},
                 {0.0004, 0},   {0.0006, 1},   {1.5, 1500}, {2.1e6, 2100000000},
                 {2.2e6, most}, {1e300, most}, {inf, most}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::delayMilliseconds(c.seconds), c.ms) << c.seconds;
}

// A delay far beyond what a timer holds waits, rather than wrapping round to
// a negative interval that fires at once.
TEST(Scheduler, AHugeDelayOnTheQtSchedulerDoesNotFireAtOnce) {
    platform::QtScheduler qt;
    bool ran = false;
    bool soon = false;
    const platform::TimerHandle later = qt.after(1e12, [&] { ran = true; });
    qt.after(0, [&] { soon = true; });
    // Bounded, so a call that never comes fails the assertion below instead of hanging the test.
    for (int i = 0; i < 100 && !soon; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_TRUE(soon);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(later.isActive());
}

TEST(Scheduler, TheFakeRefusesUseFromAnotherThread) {
    // The statement runs in a child process, so the abort it expects does not end the test
    // program.
    EXPECT_DEATH(
        {
            std::thread worker([] { test::env().scheduler->after(1, [] {}); });
            worker.join();
        },
        "off the main thread");
}

} // namespace
