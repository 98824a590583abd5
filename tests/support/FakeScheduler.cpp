#include "support/FakeScheduler.h"

#include <algorithm>

namespace test {

platform::TimerHandle FakeScheduler::add(double seconds, double interval,
                                         std::function<void()> fn) {
    auto alive = std::make_shared<bool>(true);
    m_tasks.push_back({m_now + std::max(0.0, seconds), m_seq++, interval, std::move(fn), alive});
    return platform::TimerHandle(alive);
}

platform::TimerHandle FakeScheduler::after(double seconds, std::function<void()> fn) {
    return add(seconds, 0, std::move(fn));
}

platform::TimerHandle FakeScheduler::repeating(double seconds, std::function<void()> fn) {
    return add(seconds, seconds, std::move(fn));
}

void FakeScheduler::advance(double seconds) {
    const double until = m_now + std::max(0.0, seconds);
    for (;;) {
        std::erase_if(m_tasks, [](const Task& t) { return !*t.alive; });
        auto next =
            std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
                return a.due != b.due ? a.due < b.due : a.seq < b.seq;
            });
        if (next == m_tasks.end() || next->due > until)
            break;
        Task task = *next;
        m_now = std::max(m_now, task.due);
        if (task.interval > 0) {
            next->due += task.interval;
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
