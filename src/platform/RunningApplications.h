#pragma once

#include "platform/RunningApplication.h"

#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct Services;

// The applications running in the user's session, and this program's own
// process. Main thread. Tests install their own.
class RunningApplications {
public:
    virtual ~RunningApplications() = default;

    virtual std::vector<RunningApplication> list() = 0;
    virtual qint64 ownPid() const = 0;
    // The process of the application in front (the active window's); nothing
    // when no window is active or its process cannot be told.
    virtual std::optional<qint64> frontmostPid() = 0;
    // `changed` is called on the main thread when applications start or
    // quit; each call adds a watcher.
    virtual void watch(std::function<void()> changed) = 0;
    // Reports on the main thread of an application that started (its first
    // window appeared) and of the application that came to the front; never
    // this program itself. Each call adds a watcher.
    using Report = std::function<void(const RunningApplication&)>;
    virtual void watchLaunches(Report launched) = 0;
    virtual void watchActivations(Report activated) = 0;

    // The installed services' provider (see Services.h).
    static RunningApplications& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static RunningApplications& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(RunningApplications* provider);
};

} // namespace platform
