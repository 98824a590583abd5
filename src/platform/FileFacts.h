#pragma once

#include <QString>
#include <optional>

// What the file manager tells about an item: whether it is a drive, and the
// names it shows. Every call reads the file system (desktop entries are kept
// in a small cache checked against their modification time). Any thread.
namespace platform::files {

// True for "/" and for the top folder of a mounted drive; nothing when the
// item cannot be examined.
std::optional<bool> isVolume(const QString& path);
// A drive's own name (its label); nothing when it has none.
std::optional<QString> volumeName(const QString& path);
// The name a file manager shows for the item: its last component ("/" is
// named after this machine).
QString displayName(const QString& path);
// The name of the application at `path`: a desktop entry's Name in the
// user's language, else the file name without its extension.
QString applicationName(const QString& path);

} // namespace platform::files
