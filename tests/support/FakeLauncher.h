#pragma once

#include "platform/Launcher.h"

#include <vector>

namespace test {

// Records what would be started or opened, answers from `starts` and
// `opens`, and is installed while it lives.
class FakeLauncher final : public platform::Launcher {
public:
    FakeLauncher() { platform::Launcher::setShared(this); }
    ~FakeLauncher() override { platform::Launcher::setShared(nullptr); }
    FakeLauncher(const FakeLauncher&) = delete;
    FakeLauncher& operator=(const FakeLauncher&) = delete;

    std::optional<qint64> startDetached(const platform::LaunchRequest& request) override {
        started.push_back(request);
        return starts ? std::optional<qint64>(4242) : std::nullopt;
    }
    bool open(const QUrl& target) override {
        opened.push_back(target);
        return opens;
    }

    bool starts = true; // whether programs start
    bool opens = true;  // whether the opener starts
    std::vector<platform::LaunchRequest> started;
    std::vector<QUrl> opened;
};

} // namespace test
