#pragma once

#include <QFlags>
#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

struct Services;

// An X window id; 0 is no window.
using WindowId = std::uint32_t;
inline constexpr WindowId noWindow = 0;

// The window's _NET_WM_WINDOW_TYPE entries, as far as the program tells them apart.
enum class WindowType {
    Normal,
    Dialog,
    Utility,
    Toolbar,
    Menu,
    Splash,
    Dock,
    Desktop,
    Notification,
    Other, // a popup, tooltip, combo, drag window or a type no standard names
};

// The window's _NET_WM_STATE entries.
enum class WindowState : unsigned {
    Modal = 1u << 0,
    Sticky = 1u << 1,
    MaximizedVert = 1u << 2,
    MaximizedHorz = 1u << 3,
    Shaded = 1u << 4,
    SkipTaskbar = 1u << 5,
    SkipPager = 1u << 6,
    Hidden = 1u << 7, // minimised
    Fullscreen = 1u << 8,
    Above = 1u << 9,
    Below = 1u << 10,
    DemandsAttention = 1u << 11,
    Focused = 1u << 12,
};
Q_DECLARE_FLAGS(WindowStates, WindowState)
Q_DECLARE_OPERATORS_FOR_FLAGS(WindowStates)

// WM_CLASS: the instance name and the class name.
struct WindowClass {
    QString instance;
    QString className;
    bool operator==(const WindowClass&) const = default;
};

// How the program's own floating windows ask to be treated, written before
// every map: the window manager drops the states when the window is withdrawn.
struct FloatingHints {
    bool above = true;       // _NET_WM_STATE_ABOVE: the floating level; false is the normal level
    bool skipTaskbar = true; // _NET_WM_STATE_SKIP_TASKBAR
    bool skipPager = true;   // _NET_WM_STATE_SKIP_PAGER
    bool allDesktops = true; // _NET_WM_DESKTOP 0xFFFFFFFF: shown on every desktop
    bool operator==(const FloatingHints&) const = default;
};

// What the program reads of one client window in one go.
struct WindowFacts {
    WindowId id = noWindow;
    std::optional<qint64> pid; // as processId() answers
    std::optional<WindowClass> windowClass;
    std::vector<WindowType> types;
    WindowStates states;
    std::optional<QRect> geometry;
    bool viewable = false;
    bool minimized = false;
    bool transparent = false;             // _NET_WM_WINDOW_OPACITY 0
    std::optional<std::uint32_t> desktop; // _NET_WM_DESKTOP; allDesktops on every one
    QMargins frame;                       // _NET_FRAME_EXTENTS
    double opacity = 1.0;                 // _NET_WM_WINDOW_OPACITY, 0 to 1
    QString title;                        // _NET_WM_NAME, else WM_NAME
    bool operator==(const WindowFacts&) const = default;
};
inline constexpr std::uint32_t onAllDesktops = 0xFFFFFFFFu;

// What changed on the desktop since the last report.
struct DesktopChanges {
    bool clients = false; // windows came or went (_NET_CLIENT_LIST)
    bool active = false;  // another window is active (_NET_ACTIVE_WINDOW)
};

// The one window service of the program: what it asks of the X server and the
// window manager about windows, its own and others'. Its Linux filling keeps an
// X connection of its own, so nothing here waits on Qt's; X errors are handled
// where they happen, a vanished window simply answers "nothing". Sizes and
// positions are X pixels in root coordinates (device pixels, not Qt's
// device-independent ones). Main thread only.
class WindowService {
public:
    virtual ~WindowService() = default;

    // --- the desktop ---
    // Whether an X server answers at all (false under Qt's offscreen platform).
    virtual bool isConnected() const = 0;
    // A window manager that follows the extended hints is running
    // (_NET_SUPPORTING_WM_CHECK points to a live window).
    virtual bool hasWindowManager() const = 0;
    // A compositing manager owns _NET_WM_CM_S<screen>: windows may be translucent.
    virtual bool hasCompositor() const = 0;

    // --- the window in front ---
    // The client window the user works in: the root's _NET_ACTIVE_WINDOW with
    // a window manager, else the top-level window holding the input focus.
    // noWindow when there is none.
    virtual WindowId activeWindow() const = 0;
    // The top-level window holding the X input focus; noWindow when the focus
    // is nowhere, on the root or follows the pointer.
    virtual WindowId focusWindow() const = 0;
    // Activates a window as a pager asks (_NET_ACTIVE_WINDOW, source indication
    // 2, the current server time), which window managers do not refuse as they
    // may refuse an application; without a window manager, raises it and gives
    // it the input focus. A minimised window is restored. False when the window
    // is gone or cannot take the focus.
    virtual bool activate(WindowId window) = 0;
    // The server's current time, for requests that carry a timestamp.
    virtual std::uint32_t serverTime() = 0;

    // --- the windows ---
    // The managed client windows in the order they were mapped
    // (_NET_CLIENT_LIST); without a window manager, the viewable top-level windows.
    virtual std::vector<WindowId> clientList() const = 0;
    // The same windows from bottom to top (_NET_CLIENT_LIST_STACKING; without
    // a window manager, the root's children in stacking order). The X filling
    // reads at most 2,048 of either list: the first mapped, and the top-most.
    virtual std::vector<WindowId> stackingOrder() const = 0;

    virtual bool exists(WindowId window) const = 0;
    // Mapped and its parents too.
    virtual bool isViewable(WindowId window) const = 0;
    // _NET_WM_PID, else the X-Resource extension's answer for the window's client.
    virtual std::optional<qint64> processId(WindowId window) const = 0;
    virtual std::optional<WindowClass> windowClass(WindowId window) const = 0;
    // In the window's order of preference; empty when it names none.
    virtual std::vector<WindowType> windowTypes(WindowId window) const = 0;
    virtual WindowStates windowStates(WindowId window) const = 0;
    // The client area in root coordinates, without the window manager's frame.
    virtual std::optional<QRect> geometry(WindowId window) const = 0;
    // The frame the window manager puts around it (_NET_FRAME_EXTENTS).
    virtual QMargins frameExtents(WindowId window) const = 0;
    // Minimised: _NET_WM_STATE_HIDDEN or the ICCCM iconic state.
    virtual bool isMinimized(WindowId window) const = 0;
    // Whether one of the window's own child windows (such as a tray icon a
    // panel holds) lies under a point in root coordinates.
    virtual bool hasChildAt(WindowId window, const QPoint& rootPoint) const = 0;

    // --- the program's own windows ---
    // Writes the hints on a withdrawn window, to be read when it is mapped; on
    // a mapped one, asks the window manager to change its states.
    virtual void setFloatingHints(WindowId window, const FloatingHints& hints) = 0;
    // Cuts the window to a region (X pixels, window coordinates) with the
    // SHAPE extension; an empty region restores the plain rectangle. Without
    // a compositor this gives a borderless window its rounded corners.
    virtual void setShape(WindowId window, const QRegion& region) = 0;

    // Fully transparent (_NET_WM_WINDOW_OPACITY 0).
    virtual bool isTransparent(WindowId window) const {
        (void)window;
        return false;
    }
    // The desktop the window is on (onAllDesktops for every one); nothing
    // when it names none.
    virtual std::optional<std::uint32_t> desktopOf(WindowId window) const {
        (void)window;
        return std::nullopt;
    }
    // The window's title (_NET_WM_NAME, else WM_NAME); empty when it has none.
    virtual QString windowTitle(WindowId window) const {
        (void)window;
        return {};
    }
    // --- drags ---
    // Drags are watched only while someone needs them: switched on and off
    // here; the watch itself starts with the first count asked while on.
    virtual void watchDrags(bool on) { (void)on; }
    // How many drags began anywhere on the display while they were watched.
    virtual qint64 dragChangeCount() { return 0; }
    // The type names the current drag offers; empty when its source names none.
    virtual QStringList dragTypes() { return {}; }
    // The desktop shown now (_NET_CURRENT_DESKTOP); nothing without one.
    virtual std::optional<std::uint32_t> currentDesktop() const { return std::nullopt; }
    // The facts of many windows; windows gone meanwhile are left out. The X
    // filling asks for all of them at once instead of one after another.
    virtual std::vector<WindowFacts> describe(const std::vector<WindowId>& windows) const;
    // The window's own picture (_NET_WM_ICON), the one closest to `size`
    // pixels; a null image when it has none or it is malformed.
    virtual QImage windowIcon(WindowId window, int size) const {
        (void)window, (void)size;
        return {};
    }
    // Puts a window above the others, as a pager asks the window manager.
    virtual void raise(WindowId window) { (void)window; }

    // --- watching the desktop ---
    // `changed` is called on the main thread after windows came or went or
    // another became active; one watcher, replaced by the next call (an
    // empty function stops watching).
    virtual void watchDesktop(std::function<void(DesktopChanges)> changed) { (void)changed; }
    // Opens another service on a connection of its own, for one other
    // thread; nothing where no other connection can be made. The function
    // it gives may be called from any thread.
    virtual std::function<std::unique_ptr<WindowService>()> connector() const {
        return [] { return std::unique_ptr<WindowService>(); };
    }

    // --- derived answers ---
    // The topmost viewable, unminimised client window of a process; noWindow when none.
    WindowId topmostWindowOf(qint64 pid) const;

    // The installed services' window service (see Services.h): the X
    // connection under Qt's xcb platform, one that knows no windows otherwise.
    static WindowService& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static WindowService& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(WindowService* service);
};

// The service where no X server is reached: no windows, no window manager,
// requests do nothing.
class NoWindowService final : public WindowService {
public:
    bool isConnected() const override { return false; }
    bool hasWindowManager() const override { return false; }
    bool hasCompositor() const override { return false; }
    WindowId activeWindow() const override { return noWindow; }
    WindowId focusWindow() const override { return noWindow; }
    bool activate(WindowId) override { return false; }
    std::uint32_t serverTime() override { return 0; }
    std::vector<WindowId> clientList() const override { return {}; }
    std::vector<WindowId> stackingOrder() const override { return {}; }
    bool exists(WindowId) const override { return false; }
    bool isViewable(WindowId) const override { return false; }
    std::optional<qint64> processId(WindowId) const override { return std::nullopt; }
    std::optional<WindowClass> windowClass(WindowId) const override { return std::nullopt; }
    std::vector<WindowType> windowTypes(WindowId) const override { return {}; }
    WindowStates windowStates(WindowId) const override { return {}; }
    std::optional<QRect> geometry(WindowId) const override { return std::nullopt; }
    QMargins frameExtents(WindowId) const override { return {}; }
    bool isMinimized(WindowId) const override { return false; }
    bool hasChildAt(WindowId, const QPoint&) const override { return false; }
    void setFloatingHints(WindowId, const FloatingHints&) override {}
    void setShape(WindowId, const QRegion&) override {}
};

} // namespace platform
