#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace test {

// Work a test holds back from the pool, to run when it chooses.
using HeldJobs = std::vector<std::function<void()>>;

// Runs the jobs held so far on a thread of their own, as the pool would;
// what they hand back to the main thread waits in its queue until the test
// lets it in.
inline void runOnAWorker(HeldJobs& jobs) {
    HeldJobs taken;
    taken.swap(jobs);
    std::thread worker([&taken] {
        for (auto& job : taken)
            job();
    });
    worker.join();
}

} // namespace test
