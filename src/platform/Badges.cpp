#include "platform/Badges.h"

#include <atomic>

namespace platform {

namespace {

class NoBadges final : public BadgeSource {
public:
    std::vector<BadgeItem> items() override { return {}; }
};

// Read from the badge reads' threads, changed on the main thread.
std::atomic<BadgeSource*> g_installed{nullptr};

} // namespace

BadgeSource& BadgeSource::shared() {
    static NoBadges none;
    BadgeSource* installed = g_installed.load();
    return installed ? *installed : none;
}

void BadgeSource::setShared(BadgeSource* source) {
    g_installed.store(source);
}

} // namespace platform
