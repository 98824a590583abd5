#include "platform/WindowService.h"

#include "platform/linux/X11WindowService.h"

#include <QGuiApplication>
#include <memory>

namespace platform {

namespace {
WindowService* g_installed = nullptr;

WindowService& programService() {
    // Only under Qt's xcb platform does an X server stand behind the program's
    // windows; elsewhere (offscreen, benchmarks) there are no windows to ask about.
    static const std::unique_ptr<WindowService> service = []() -> std::unique_ptr<WindowService> {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            if (auto x11 = xdg::X11WindowService::connect())
                return x11;
        }
        return std::make_unique<NoWindowService>();
    }();
    return *service;
}
} // namespace

WindowId WindowService::topmostWindowOf(qint64 pid) const {
    const std::vector<WindowId> stack = stackingOrder();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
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
        out.push_back(WindowFacts{.id = id,
                                  .pid = processId(id),
                                  .windowClass = windowClass(id),
                                  .types = windowTypes(id),
                                  .states = windowStates(id),
                                  .geometry = geometry(id),
                                  .viewable = isViewable(id),
                                  .minimized = isMinimized(id),
                                  .transparent = isTransparent(id),
                                  .desktop = desktopOf(id)});
    }
    return out;
}

WindowService& WindowService::shared() {
    return g_installed ? *g_installed : programService();
}

void WindowService::setShared(WindowService* service) {
    g_installed = service;
}

} // namespace platform
