#include "support/FakeWindowService.h"

#include <algorithm>

namespace test {

using platform::WindowId;

WindowId FakeWindowService::addWindow(WindowId id, Window window) {
    windows[id] = std::move(window);
    stack.erase(std::remove(stack.begin(), stack.end(), id), stack.end());
    stack.push_back(id);
    return id;
}

void FakeWindowService::removeWindow(WindowId id) {
    windows.erase(id);
    stack.erase(std::remove(stack.begin(), stack.end(), id), stack.end());
    if (active == id)
        active = platform::noWindow;
    if (focus == id)
        focus = platform::noWindow;
}

WindowId FakeWindowService::activeWindow() const {
    return windowManager ? active : focus;
}

bool FakeWindowService::activate(WindowId window) {
    activations.push_back(window);
    const auto it = windows.find(window);
    if (it == windows.end())
        return false;
    if (!windowManager && !it->second.viewable)
        return false;
    if (!honoursActivation)
        return true;
    it->second.minimized = false;
    active = focus = window;
    stack.erase(std::remove(stack.begin(), stack.end(), window), stack.end());
    stack.push_back(window);
    return true;
}

std::vector<WindowId> FakeWindowService::clientList() const {
    std::vector<WindowId> ids;
    for (const auto& [id, w] : windows)
        if (windowManager || w.viewable)
            ids.push_back(id);
    return ids;
}

std::vector<WindowId> FakeWindowService::stackingOrder() const {
    std::vector<WindowId> ids;
    for (WindowId id : stack)
        if (windowManager || windows.at(id).viewable)
            ids.push_back(id);
    return ids;
}

bool FakeWindowService::isViewable(WindowId window) const {
    const auto it = windows.find(window);
    return it != windows.end() && it->second.viewable && !it->second.minimized;
}

std::optional<qint64> FakeWindowService::processId(WindowId window) const {
    const auto it = windows.find(window);
    if (it == windows.end() || it->second.pid <= 0)
        return std::nullopt;
    return it->second.pid;
}

std::optional<platform::WindowClass> FakeWindowService::windowClass(WindowId window) const {
    const auto it = windows.find(window);
    if (it == windows.end())
        return std::nullopt;
    return it->second.windowClass;
}

std::vector<platform::WindowType> FakeWindowService::windowTypes(WindowId window) const {
    const auto it = windows.find(window);
    return it == windows.end() ? std::vector<platform::WindowType>{} : it->second.types;
}

platform::WindowStates FakeWindowService::windowStates(WindowId window) const {
    const auto it = windows.find(window);
    if (it == windows.end())
        return {};
    platform::WindowStates states = it->second.states;
    if (it->second.minimized)
        states |= platform::WindowState::Hidden;
    return states;
}

std::optional<QRect> FakeWindowService::geometry(WindowId window) const {
    const auto it = windows.find(window);
    if (it == windows.end())
        return std::nullopt;
    return it->second.geometry;
}

QMargins FakeWindowService::frameExtents(WindowId window) const {
    const auto it = windows.find(window);
    return it == windows.end() ? QMargins() : it->second.frame;
}

bool FakeWindowService::hasChildAt(WindowId window, const QPoint& rootPoint) const {
    const auto it = children.find(window);
    if (it == children.end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const QRect& r) { return r.contains(rootPoint); });
}

bool FakeWindowService::isMinimized(WindowId window) const {
    const auto it = windows.find(window);
    return it != windows.end() && it->second.minimized;
}

void FakeWindowService::setFloatingHints(WindowId window, const platform::FloatingHints& h) {
    hints[window] = h;
    ++hintWrites[window];
}

void FakeWindowService::setShape(WindowId window, const QRegion& region) {
    if (region.isEmpty())
        shapes.erase(window);
    else
        shapes[window] = region;
}

bool FakeWindowService::isTransparent(WindowId window) const {
    const auto it = windows.find(window);
    return it != windows.end() && it->second.transparent;
}

std::optional<std::uint32_t> FakeWindowService::desktopOf(WindowId window) const {
    const auto it = windows.find(window);
    return it == windows.end() ? std::nullopt : it->second.desktop;
}

QImage FakeWindowService::windowIcon(WindowId window, int) const {
    const auto it = windows.find(window);
    return it == windows.end() ? QImage() : it->second.icon;
}

void FakeWindowService::raise(WindowId window) {
    raised.push_back(window);
    if (windows.count(window) == 0)
        return;
    stack.erase(std::remove(stack.begin(), stack.end(), window), stack.end());
    stack.push_back(window);
}

} // namespace test
