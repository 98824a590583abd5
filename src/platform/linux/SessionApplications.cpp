#include "platform/linux/SessionApplications.h"

#include "platform/WindowService.h"

#include <QCoreApplication>

namespace platform::xdg {

std::vector<RunningApplication> SessionApplications::list() {
    return {};
}

qint64 SessionApplications::ownPid() const {
    return QCoreApplication::applicationPid();
}

std::optional<qint64> SessionApplications::frontmostPid() {
    auto& windows = WindowService::shared();
    const WindowId active = windows.activeWindow();
    if (active == noWindow)
        return std::nullopt;
    return windows.processId(active);
}

} // namespace platform::xdg
