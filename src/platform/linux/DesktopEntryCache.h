#pragma once

#include "platform/DesktopEntries.h"
#include "platform/FileFacts.h"

#include <QString>
#include <optional>

namespace platform::xdg {

// The desktop entry at `path`, read once and read again only when the file's
// modification time or size changes. Thread-safe. `known` is the file's
// status when the caller has just looked at it.
std::optional<DesktopEntry> cachedDesktopEntry(const QString& path,
                                               const std::optional<files::Status>& known = {});
// Forgets every entry (benchmarks of a cold start).
void clearDesktopEntryCache();

} // namespace platform::xdg
