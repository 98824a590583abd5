#pragma once

#include "platform/WindowService.h"

#include <map>
#include <vector>

namespace test {

// A desktop made by the test: windows with their facts, a window manager and
// a compositor that can be switched off, the active and focused window, and a
// record of what the program asked.
class FakeWindowService final : public platform::WindowService {
public:
    struct Window {
        qint64 pid = 0;
        platform::WindowClass windowClass;
        std::vector<platform::WindowType> types{platform::WindowType::Normal};
        platform::WindowStates states;
        QRect geometry{0, 0, 400, 300};
        QMargins frame;
        bool viewable = true;
        bool minimized = false;
        bool transparent = false;
        std::optional<std::uint32_t> desktop;
        QImage icon;
        QString title;
    };

    // --- the desktop, as the test sets it ---
    bool windowManager = true;
    bool compositor = false;
    platform::WindowId active = platform::noWindow;
    platform::WindowId focus = platform::noWindow;
    // Windows by id; the stacking order is the order of addition unless raised.
    std::map<platform::WindowId, Window> windows;
    std::vector<platform::WindowId> stack; // bottom to top
    // The child windows a window holds (a panel's tray icons), in root coordinates.
    std::map<platform::WindowId, std::vector<QRect>> children;
    // When false, activation requests are taken but change nothing (a window
    // manager that refuses them).
    bool honoursActivation = true;
    std::uint32_t time = 1000;
    std::optional<std::uint32_t> shownDesktop;
    // Whoever watches the desktop; `tell` reports a change to it.
    std::function<void(platform::DesktopChanges)> watcher;
    void tell(platform::DesktopChanges changes) {
        if (watcher)
            watcher(changes);
    }

    // Adds a window on top of the others.
    platform::WindowId addWindow(platform::WindowId id, Window window);
    // Removes a window (it closed); the active and focus ids that named it are cleared.
    void removeWindow(platform::WindowId id);

    // --- what the program asked ---
    std::vector<platform::WindowId> activations;
    std::vector<platform::WindowId> raised;
    std::map<platform::WindowId, platform::FloatingHints> hints;
    std::map<platform::WindowId, int> hintWrites;
    std::map<platform::WindowId, QRegion> shapes;
    // How often the program asked whether a compositor runs (on X a round trip).
    mutable int compositorQuestions = 0;

    bool isConnected() const override { return true; }
    bool hasWindowManager() const override { return windowManager; }
    bool hasCompositor() const override {
        ++compositorQuestions;
        return compositor;
    }
    platform::WindowId activeWindow() const override;
    platform::WindowId focusWindow() const override { return focus; }
    bool activate(platform::WindowId window) override;
    std::uint32_t serverTime() override { return ++time; }
    std::vector<platform::WindowId> clientList() const override;
    std::vector<platform::WindowId> stackingOrder() const override;
    bool exists(platform::WindowId window) const override { return windows.count(window) > 0; }
    bool isViewable(platform::WindowId window) const override;
    std::optional<qint64> processId(platform::WindowId window) const override;
    std::optional<platform::WindowClass> windowClass(platform::WindowId window) const override;
    std::vector<platform::WindowType> windowTypes(platform::WindowId window) const override;
    platform::WindowStates windowStates(platform::WindowId window) const override;
    std::optional<QRect> geometry(platform::WindowId window) const override;
    QMargins frameExtents(platform::WindowId window) const override;
    bool isMinimized(platform::WindowId window) const override;
    bool hasChildAt(platform::WindowId window, const QPoint& rootPoint) const override;
    void setFloatingHints(platform::WindowId window, const platform::FloatingHints& h) override;
    void setShape(platform::WindowId window, const QRegion& region) override;
    bool isTransparent(platform::WindowId window) const override;
    std::optional<std::uint32_t> desktopOf(platform::WindowId window) const override;
    std::optional<std::uint32_t> currentDesktop() const override { return shownDesktop; }
    // Drags: the counter and what the current one offers, as the test sets them.
    qint64 drags = 0;
    QStringList dragOffers;
    qint64 dragChangeCount() override { return drags; }
    QStringList dragTypes() override { return dragOffers; }
    QImage windowIcon(platform::WindowId window, int size) const override;
    QString windowTitle(platform::WindowId window) const override {
        const auto it = windows.find(window);
        return it == windows.end() ? QString() : it->second.title;
    }
    void raise(platform::WindowId window) override;
    void watchDesktop(std::function<void(platform::DesktopChanges)> changed) override {
        watcher = std::move(changed);
    }
};

} // namespace test
