/*
 * Counts the Watched objects alive on the main thread; waits() calls the installed handler only
 * while that count is above zero. Off the main thread, or before an application object exists,
 * nothing is counted or reported.
 */
#include "platform/MainThreadCheck.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <mutex>

namespace platform::mainthread {

namespace {

std::atomic<bool> g_on{false};
std::mutex g_mutex;
std::function<void(const char*)>& handler() {
    static std::function<void(const char*)> h;
    return h;
}
// Touched on the main thread only.
int g_depth = 0;

bool onMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void setOnWait(std::function<void(const char*)> onWait) {
    const std::lock_guard lock(g_mutex);
    g_on = static_cast<bool>(onWait);
    handler() = std::move(onWait);
}

Watched::Watched(const char*) {
    if (onMainThread())
        ++g_depth;
}

Watched::~Watched() {
    // A Watched made before the application object existed was not counted, so its end must not
    // push the depth below zero.
    if (onMainThread() && g_depth > 0)
        --g_depth;
}

Unwatched::Unwatched() {
    if (onMainThread()) {
        m_depth = g_depth;
        g_depth = 0;
    }
}

Unwatched::~Unwatched() {
    if (onMainThread())
        g_depth = m_depth;
}

void waits(const char* what) {
    if (!g_on.load(std::memory_order_relaxed) || !onMainThread() || g_depth == 0)
        return;
    std::function<void(const char*)> h;
    {
        // Copied under the lock and called after it, so the handler may itself call setOnWait
        // without deadlocking.
        const std::lock_guard lock(g_mutex);
        h = handler();
    }
    if (h)
        h(what);
}

} // namespace platform::mainthread
