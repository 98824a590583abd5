/*
 * Keeps scheduled calls in an unsorted list and runs them on the caller's stack as advance() moves
 * the virtual clock. Each pass picks the earliest live task anew, so calls may schedule or cancel
 * others while it runs.
 */
#include "support/FakeScheduler.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace test {

namespace {
void requireMainThread(const char* what) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        std::fprintf(stderr, "FakeScheduler::%s called off the main thread\n", what);
        std::abort();
    }
}
} // namespace

platform::TimerHandle FakeScheduler::add(double seconds, double interval,
                                         std::function<void()> fn) {
    requireMainThread("after/repeating");
    auto alive = std::make_shared<bool>(true);
    // A negative delay counts as due now. The handle shares `alive`; once that is false, the task
    // is dropped unrun.
    m_tasks.push_back({m_now + std::max(0.0, seconds), m_seq++, interval, std::move(fn), alive});
    return platform::TimerHandle(alive);
}

platform::TimerHandle FakeScheduler::after(double seconds, std::function<void()> fn) {
    return add(seconds, 0, std::move(fn));
}

platform::TimerHandle FakeScheduler::repeating(double seconds, std::function<void()> fn) {
    // As the real one, a repeating call waits at least a millisecond.
    return add(seconds, std::max(seconds, 0.001), std::move(fn));
}

void FakeScheduler::advance(double seconds) {
    requireMainThread("advance");
    const double until = m_now + std::max(0.0, seconds);
    for (;;) {
        std::erase_if(m_tasks, [](const Task& t) { return !*t.alive; });
        auto next =
            std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
                return a.due != b.due ? a.due < b.due : a.seq < b.seq;
            });
        if (next == m_tasks.end() || next->due > until)
            break;
        // A copy, because the call may schedule more and so move the vector's elements.
        Task task = *next;
        m_now = std::max(m_now, task.due);
        if (task.interval > 0) {
            // Counts from the due time, not the clock's end: repeating(0.5) from 1000 under
            // advance(1.2) runs at 1000.5 and 1001.0.
            next->due += task.interval;
            // A fresh number puts the repeat behind tasks already waiting for that same moment.
            next->seq = m_seq++;
        } else {
            *task.alive = false;
            m_tasks.erase(next);
        }
        task.fn();
    }
    m_now = until;
}

int FakeScheduler::pendingCount() const {
    return static_cast<int>(
        std::count_if(m_tasks.begin(), m_tasks.end(), [](const Task& t) { return *t.alive; }));
}

} // namespace test
