#include "platform/WindowService.h"

#include "platform/Services.h"

namespace platform {

WindowId WindowService::topmostWindowOf(qint64 pid) const {
    const std::vector<WindowId> stack = stackingOrder();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (processId(*it) == pid && isViewable(*it) && !isMinimized(*it))
            return *it;
    }
    return noWindow;
}

WindowService& WindowService::shared() {
    if (WindowService* service = services::current().windows)
        return *service;
    services::missing("window service");
    static NoWindowService none;
    return none;
}

void WindowService::setShared(WindowService* service) {
    services::current().windows = service ? service : services::asInstalled().windows;
}

} // namespace platform
