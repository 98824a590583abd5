/*
 * Serves a scripted list of applications and plays events to the registered watchers, at once and
 * in order of registration. launch() and activate() only report: they leave `apps` and `front`
 * alone, so a test whose watchers read those sets them first.
 */
#pragma once

#include "platform/RunningApplications.h"

#include <vector>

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
    // Watchers stay for the fake's whole life, so what they capture must last as long as events
    // are sent.
    std::vector<std::function<void()>> watchers;
    void watch(std::function<void()> changed) override { watchers.push_back(std::move(changed)); }
    // Tells every watcher that applications changed.
    void changed() {
        // Walks the live vector, so a watcher must not register another from inside its call.
        for (const auto& w : watchers)
            w();
    }
    std::vector<Report> launchWatchers, activationWatchers;
    void watchLaunches(Report launched) override { launchWatchers.push_back(std::move(launched)); }
    void watchActivations(Report activated) override {
        activationWatchers.push_back(std::move(activated));
    }
    void launch(const platform::RunningApplication& app) {
        for (const auto& w : launchWatchers)
            w(app);
    }
    void activate(const platform::RunningApplication& app) {
        for (const auto& w : activationWatchers)
            w(app);
    }
};

} // namespace test
