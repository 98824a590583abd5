#pragma once

#include "platform/RunningApplications.h"

namespace test {

// Running applications as a test sets them.
class FakeRunningApplications final : public platform::RunningApplications {
public:
    std::vector<platform::RunningApplication> apps;
    qint64 pid = 4242;
    int listed = 0; // how often the list was asked for

    std::vector<platform::RunningApplication> list() override {
        ++listed;
        return apps;
    }
    qint64 ownPid() const override { return pid; }
    std::optional<qint64> front;
    std::optional<qint64> frontmostPid() override { return front; }
    std::function<void()> watcher;
    void watch(std::function<void()> changed) override { watcher = std::move(changed); }
};

} // namespace test
