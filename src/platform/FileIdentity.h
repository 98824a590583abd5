#pragma once

#include <QString>
#include <optional>

namespace platform::files {

// Enough of a file to tell that it was replaced or rewritten since a look:
// its size, inode and modification time to the nanosecond.
struct Identity {
    qint64 size = 0;
    quint64 inode = 0;
    qint64 modifiedNs = 0;
    bool isRegular = false;
    bool operator==(const Identity&) const = default;
};
// Nothing when nothing can be examined at `path` (links followed).
std::optional<Identity> identity(const QString& path);

} // namespace platform::files
