#pragma once

#include "platform/DesktopEntries.h"

#include <QString>
#include <optional>

namespace platform::xdg {

// The desktop entry at `path`, read once and read again only when the file's
// modification time or size changes. Thread-safe.
std::optional<DesktopEntry> cachedDesktopEntry(const QString& path);
// Forgets every entry (benchmarks of a cold start).
void clearDesktopEntryCache();

} // namespace platform::xdg
