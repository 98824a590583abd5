#pragma once

#include "platform/Launcher.h"

#include <vector>

namespace test {

// Records what would be started or opened and answers from `starts` and
// `opens`.
class FakeLauncher final : public platform::Launcher {
public:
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
