/*
 * Repeats a keyboard request as a chain of single delayed calls. Each check either ends the chain
 * or lowers one of two counters and queues the next call with what is left.
 */
#include "widgets/KeyboardInsistence.h"

#include "platform/Scheduler.h"
#include "platform/Services.h"

namespace keyboard {

bool askOnce(platform::WindowService& windows, platform::WindowId window) {
    if (window == platform::noWindow || windows.activeWindow() == window)
        return true;
    windows.activate(window);
    return false;
}

void insist(const platform::Services& services, const QObject* context,
            std::function<platform::WindowId()> window, Insistence limits) {
    // Captured as a pointer, so the record must outlive the waiting call.
    const platform::Services* record = &services;
    platform::Scheduler::of(services).after(
        limits.checkDelay, context, [record, context, window = std::move(window), limits] {
            auto& windows = platform::WindowService::of(*record);
            const platform::WindowId id = window();
            if (askOnce(windows, id))
                return;
            Insistence left = limits;
            // Only requests the window manager could have heard count.
            int& counter = windows.isViewable(id) ? left.tries : left.mapWaitChecks;
            // With 10 tries, the tenth request brings the counter to 0 and the chain stops.
            if (--counter > 0)
                insist(*record, context, window, left);
        });
}

} // namespace keyboard
