#include "platform/Launcher.h"

#include "platform/Services.h"

namespace platform {

namespace {

// Starts and opens nothing, for a release build that asks before the services
// are installed.
class NoLauncher final : public Launcher {
public:
    std::optional<qint64> startDetached(const LaunchRequest&) override { return std::nullopt; }
    bool open(const QUrl&) override { return false; }
};

} // namespace

Launcher& Launcher::of(const Services& record) {
    if (Launcher* launcher = record.launcher)
        return *launcher;
    services::missing("launcher");
    static NoLauncher none;
    return none;
}

Launcher& Launcher::shared() {
    return of(services::current());
}

void Launcher::setShared(Launcher* launcher) {
    services::current().launcher = launcher ? launcher : services::asInstalled().launcher;
}

} // namespace platform
