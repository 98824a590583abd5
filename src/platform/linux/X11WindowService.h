#pragma once

#include "platform/WindowService.h"

#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

namespace platform::xdg {

// The window service on an X connection of its own (xcb + the extended window
// manager hints). Requests whose window vanished meanwhile answer "nothing":
// every request that can fail is checked where it is made, so no X error
// reaches a default handler.
class X11WindowService final : public WindowService {
public:
    // Connects to the display (DISPLAY when null); nothing when no server answers.
    static std::unique_ptr<X11WindowService> connect(const char* display = nullptr);
    ~X11WindowService() override;

    bool isConnected() const override { return true; }
    bool hasWindowManager() const override;
    bool hasCompositor() const override;
    WindowId activeWindow() const override;
    WindowId focusWindow() const override;
    bool activate(WindowId window) override;
    std::uint32_t serverTime() override;
    std::vector<WindowId> clientList() const override;
    std::vector<WindowId> stackingOrder() const override;
    bool exists(WindowId window) const override;
    bool isViewable(WindowId window) const override;
    std::optional<qint64> processId(WindowId window) const override;
    std::optional<WindowClass> windowClass(WindowId window) const override;
    std::vector<WindowType> windowTypes(WindowId window) const override;
    WindowStates windowStates(WindowId window) const override;
    std::optional<QRect> geometry(WindowId window) const override;
    QMargins frameExtents(WindowId window) const override;
    bool isMinimized(WindowId window) const override;
    bool hasChildAt(WindowId window, const QPoint& rootPoint) const override;
    void setFloatingHints(WindowId window, const FloatingHints& hints) override;
    void setShape(WindowId window, const QRegion& region) override;
    bool isTransparent(WindowId window) const override;
    std::optional<std::uint32_t> desktopOf(WindowId window) const override;
    QString windowTitle(WindowId window) const override;
    std::optional<std::uint32_t> currentDesktop() const override;
    std::vector<WindowFacts> describe(const std::vector<WindowId>& windows) const override;
    QImage windowIcon(WindowId window, int size) const override;
    void raise(WindowId window) override;
    void watchDesktop(std::function<void(DesktopChanges)> changed) override;
    std::function<std::unique_ptr<WindowService>()> connector() const override;
    void watchDrags(bool on) override;
    qint64 dragChangeCount() override;
    QStringList dragTypes() override;

    struct Connection;

private:
    explicit X11WindowService(std::unique_ptr<Connection> connection);
    // Reads what waits on the connection and reports desktop changes.
    void readEvents();
    std::unique_ptr<Connection> d;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<class X11DragWatch> m_drags;
    bool m_dragsTried = false;
    bool m_dragsWatched = false;
};

} // namespace platform::xdg
