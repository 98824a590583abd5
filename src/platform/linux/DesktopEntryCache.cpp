#include "platform/linux/DesktopEntryCache.h"

#include <QHash>
#include <QMutex>

namespace platform::xdg {

namespace {

struct Cached {
    files::Status status;
    std::optional<DesktopEntry> entry;
};

// Bounded so that a long session browsing many files cannot grow it forever,
// yet above the entries of the largest panel: a bound below the tiles shown
// would empty it in every rebuild, and each rebuild would read every file.
constexpr qsizetype maxCached = 65536;

QMutex& lock() {
    static QMutex mutex;
    return mutex;
}

QHash<QString, Cached>& cache() {
    static QHash<QString, Cached> entries;
    return entries;
}

} // namespace

std::optional<DesktopEntry> cachedDesktopEntry(const QString& path,
                                               const std::optional<files::Status>& known) {
    const auto status = known ? known : files::status(path);
    // Only plain files: opening a pipe or a device would block the rebuild.
    if (!status || !status->isRegular)
        return std::nullopt;
    {
        QMutexLocker locker(&lock());
        const auto it = cache().constFind(path);
        if (it != cache().constEnd() && it->status.modifiedMs == status->modifiedMs &&
            it->status.size == status->size)
            return it->entry;
    }
    Cached fresh{*status, readDesktopEntry(path)};
    QMutexLocker locker(&lock());
    if (cache().size() >= maxCached)
        cache().clear();
    cache().insert(path, fresh);
    return fresh.entry;
}

void clearDesktopEntryCache() {
    QMutexLocker locker(&lock());
    cache().clear();
}

} // namespace platform::xdg
