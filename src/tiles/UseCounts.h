#pragma once

#include <QHash>
#include <QString>

namespace platform {
struct Services;
}

// How often each path was opened, for the frequently-used row; kept in the
// settings under "frequentlyUsedCounts" as a dictionary of path to count.
namespace useCounts {

inline const QString settingsKey = QStringLiteral("frequentlyUsedCounts");
// Past `limit` entries after an update only the `kept` most opened remain.
constexpr int limit = 200;
constexpr int kept = 150;

// The counts stored in `services`' store. A value that is not a whole number
// is skipped, not the whole dictionary: one bad value must not lose every
// other count.
QHash<QString, qint64> read(const platform::Services& services);

// Counts one opening of `path` and stores the counts. When more than `limit`
// entries result, the `kept` highest remain; equal counts at the cut are
// decided by path, so the same counts always keep the same entries. Values
// that are not counts are left as they were stored.
void recordUse(const platform::Services& services, const QString& path);

} // namespace useCounts
