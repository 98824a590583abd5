// Bringing a running application forward, and the panel's wait for it.
#include "platform/RunningApplications.h"
#include "platform/Scheduler.h"
#include "tiles/Opening.h"
#include "tiles/TilesPart.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>

namespace {

// Smaller windows are tool strips, splash remnants or invisible helpers.
constexpr int realWindowMinimum = 60;

// Only the first listed type decides, and a window that lists none passes as normal. Both sides
// must exceed the minimum: 60 by 400 is refused, 61 by 61 passes. Unknown geometry is refused too.
bool isRealWindow(const platform::WindowFacts& w) {
    const bool normal = w.types.empty() || w.types.front() == platform::WindowType::Normal ||
                        w.types.front() == platform::WindowType::Dialog;
    return normal && w.geometry && w.geometry->width() > realWindowMinimum &&
           w.geometry->height() > realWindowMinimum && !w.transparent;
}

} // namespace

// Both sides are cleaned before comparing, so a trailing or doubled slash does not hide a match.
// The first match in the list is returned.
std::optional<platform::RunningApplication> TilesPart::runningApp(const QString& path) {
    const QString target = QDir::cleanPath(path);
    for (const auto& app : platform::RunningApplications::of(m_services).list()) {
        if (app.bundlePath && QDir::cleanPath(*app.bundlePath) == target)
            return app;
    }
    return std::nullopt;
}

// Sorts a program's real windows into three outcomes: none at all, all minimized, or the default
// kind with the ids on screen in stacking order. That last list may be empty.
TilesPart::WindowState TilesPart::windowState(platform::WindowService& windows, qint64 pid) {
    std::vector<platform::WindowFacts> real;
    for (const auto& w : windows.describe(windows.stackingOrder()))
        if (w.pid == pid && isRealWindow(w))
            real.push_back(w);
    if (real.empty())
        return {.kind = WindowState::Kind::noWindows};
    const std::optional<std::uint32_t> shown = windows.currentDesktop();
    const auto onThisDesktop = [&shown](const platform::WindowFacts& w) {
        // An unknown current desktop, or a window that names none, counts as being here, so
        // missing facts never hide a window.
        return !shown || !w.desktop || *w.desktop == platform::onAllDesktops ||
               *w.desktop == *shown;
    };
    WindowState state;
    for (const auto& w : real) {
        if (w.viewable && !w.minimized && !w.states.testFlag(platform::WindowState::Hidden) &&
            onThisDesktop(w))
            state.onScreen.push_back(w.id);
    }
    if (!state.onScreen.empty())
        return state;
    if (std::all_of(real.begin(), real.end(),
                    [](const platform::WindowFacts& w) { return w.minimized; }))
        return {.kind = WindowState::Kind::allMinimized, .window = real.back().id}; // the last used
    // On another desktop, say: only activating would move the user there.
    return state;
}

// The work is split in two: `look` gets a window service and captures only the pid, so it needs
// nothing of this object, and `then` receives the state it found.
void TilesPart::bringForward(const platform::RunningApplication& app) {
    const qint64 pid = app.pid;
    const std::optional<QString> entry = app.bundlePath;
    WindowWork work;
    work.look = [pid](platform::WindowService& windows) {
        WindowState state = windowState(windows, pid);
        if (state.kind == WindowState::Kind::allMinimized) {
            windows.activate(state.window); // restores and raises it
        } else if (!state.onScreen.empty()) {
            // The others first, so that the most recent ends on top with the keyboard.
            for (size_t i = 0; i + 1 < state.onScreen.size(); ++i)
                windows.raise(state.onScreen[i]);
            // With ids 3, 7 and 9 on screen the loop raises 3, then 7, and this activates 9. With
            // a single window the loop does nothing.
            windows.activate(state.onScreen.back());
        }
        return state;
    };
    // `then` may run after the owner is gone, so it checks this pointer before it uses the
    // services.
    QPointer<QObject> weak(m_needs.owner());
    work.then = [weak, entry, services = &m_services](const WindowState& state) {
        // No window at all: starting the entry again asks for a new one.
        if (weak && state.kind == WindowState::Kind::noWindows && entry)
            opening::launchEntry(*services, *entry);
    };
    runWindowWork(std::move(work));
}

// The connector is fetched on the calling thread, `look` runs on the pool's thread, and `then` is
// queued back to the application object's thread with the state.
void TilesPart::runInBackground(const platform::Services& services, WindowWork work) {
    // One thread, one connection: looks run one after another and never
    // hold up the main thread's own connection.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        // A negative expiry keeps the idle thread alive, and with it the thread-local connection
        // below; otherwise a later look could have to connect again.
        p->setExpiryTimeout(-1);
        return p;
    }();
    auto connect = platform::WindowService::of(services).connector();
    pool->start([work = std::move(work), connect = std::move(connect)] {
        static thread_local std::unique_ptr<platform::WindowService> own;
        // A failed connection leaves this empty, so the next look tries again. Meanwhile `then` is
        // still called, with a default state.
        if (!own)
            own = connect();
        const WindowState state = own ? work.look(*own) : WindowState{};
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [state, then = work.then] { then(state); },
            Qt::QueuedConnection);
    });
}

// Keeps the panel up, deaf to the mouse, until the target is in front or handOffMaxWait has
// passed, and steps it aside in both cases. A second call cancels the first wait and starts a new
// one.
void TilesPart::handOff(std::optional<qint64> target) {
    handOffTimer.cancel();
    handingOff = true;
    m_needs.setPanelIgnoresMouse(true);
    m_needs.closePreview();
    const qint64 own = platform::RunningApplications::of(m_services).ownPid();
    auto& clock = platform::Scheduler::of(m_services);
    const double start = clock.now();
    handOffTimer = clock.repeating(handOffInterval, m_needs.owner(), [this, target, own, start] {
        const std::optional<qint64> front =
            platform::RunningApplications::of(m_services).frontmostPid();
        // Without a target, any program but this one counts as arrived; with target 200, pid 300
        // in front keeps the wait going.
        const bool arrived = front && *front != own && (!target || *front == *target);
        if (!arrived && platform::Scheduler::of(m_services).now() - start <= handOffMaxWait)
            return;
        handOffTimer.cancel();
        handingOff = false;
        m_needs.setPanelIgnoresMouse(false);
        m_panel.stepPanelAside();
    });
}
