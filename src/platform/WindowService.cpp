/*
 * Answers questions about windows by combining the class's virtual methods, and finds the service
 * to ask. The topmost-window search and the window-by-window description use only those methods,
 * so they work over whichever implementation is installed. shared() and setShared() both go
 * through services::current().
 */
#include "platform/WindowService.h"

#include "platform/Services.h"

namespace platform {

WindowId WindowService::topmostWindowOf(qint64 pid) const {
    const std::vector<WindowId> stack = stackingOrder();
    // stackingOrder() runs from bottom to top, so the walk goes backwards and the first match is
    // the topmost.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        // A window whose process is unknown matches no pid.
        if (processId(*it) == pid && isViewable(*it) && !isMinimized(*it))
            return *it;
    }
    return noWindow;
}

std::vector<WindowFacts> WindowService::describe(const std::vector<WindowId>& windows) const {
    std::vector<WindowFacts> out;
    out.reserve(windows.size());
    for (WindowId id : windows) {
        if (!exists(id))
            continue;
        // Opacity here is only 0 or 1; partial translucency reads as 1.
        out.push_back(WindowFacts{.id = id,
                                  .pid = processId(id),
                                  .windowClass = windowClass(id),
                                  .types = windowTypes(id),
                                  .states = windowStates(id),
                                  .geometry = geometry(id),
                                  .viewable = isViewable(id),
                                  .minimized = isMinimized(id),
                                  .transparent = isTransparent(id),
                                  .desktop = desktopOf(id),
                                  .frame = frameExtents(id),
                                  .opacity = isTransparent(id) ? 0.0 : 1.0,
                                  .title = windowTitle(id)});
    }
    return out;
}

WindowService& WindowService::of(const Services& record) {
    if (WindowService* service = record.windows)
        return *service;
    services::missing("window service");
    static NoWindowService none;
    return none;
}

WindowService& WindowService::shared() {
    return of(services::current());
}

void WindowService::setShared(WindowService* service) {
    services::current().windows = service ? service : services::asInstalled().windows;
}

} // namespace platform
