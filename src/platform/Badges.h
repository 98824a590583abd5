#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace platform {

struct Services;

// One item of the desktop's dock with the status label it shows (an unread
// count and the like).
struct BadgeItem {
    std::optional<QString> path{};  // the application's entry, when known
    std::optional<QString> title{}; // its title, for items without a path
    std::optional<QString> label{}; // the status label; nothing shows none
    bool operator==(const BadgeItem&) const = default;
};

// Where the badges of other applications come from: the dock's items with
// their labels, in the dock's order. Any thread; it answers from what it
// already knows and never waits on another program.
class BadgeSource {
public:
    virtual ~BadgeSource() = default;
    // Empty when nothing is known.
    virtual std::vector<BadgeItem> items() = 0;
    // Starts hearing what applications tell, for a source that waits to be
    // asked: the program asks once its hotkeys work, so that reaching the
    // desktop's bus costs its start nothing. Main thread.
    virtual void listen() {}

    // The installed services' (see Services.h). Ask on the main thread and
    // hand the source to the worker that reads it.
    static BadgeSource& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static BadgeSource& of(const Services& record);
    // Swaps the installed record's (tests); nullptr puts back the one the
    // record was installed with.
    static void setShared(BadgeSource* source);
};

// A source that knows of no badges (desktops without a dock that tells).
class NoBadgeSource final : public BadgeSource {
public:
    std::vector<BadgeItem> items() override { return {}; }
};

} // namespace platform
