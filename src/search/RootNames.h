#pragma once

#include <QString>
#include <atomic>
#include <optional>

// The names inside the folders where a place phrase is looked for by name,
// kept per folder with the folder's modification time and listed again only
// when that changes. A folder on a network file system is never listed on the
// asking thread: the last list answers while a new one is made on the thread
// pool, so a gone server cannot stall a parse. Any thread.
namespace rootnames {

// The entry of `root` whose lower-cased name is `lowerName` (the first in
// listing order), when it is a folder: its name as listed. Nothing when the
// root cannot be listed (yet), has no such entry or the entry is no folder.
// A root `onNetwork` is only ever listed on the thread pool.
std::optional<QString> folderNamed(const QString& root, const QString& lowerName, bool onNetwork);

// Goes up by one each time a list made on the thread pool arrives, so that a
// reading made with the older list can be made again.
quint64 generation();

// Waits until no list is being made on the thread pool (tests, benchmarks).
void waitForListings();

// Forgets every list (tests, benchmarks).
void forget();

// At most this many entries of one folder are read.
inline constexpr qsizetype entryLimit = 200000;

} // namespace rootnames
