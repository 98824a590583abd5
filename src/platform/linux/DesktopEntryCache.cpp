#include "platform/linux/DesktopEntryCache.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <sys/stat.h>

namespace platform::xdg {

namespace {

struct Cached {
    qint64 mtimeNs = 0;
    qint64 size = 0;
    std::optional<DesktopEntry> entry;
};

// Bounded so that a long session browsing many files cannot grow it forever.
constexpr qsizetype maxCached = 4096;

QMutex& lock() {
    static QMutex mutex;
    return mutex;
}

QHash<QString, Cached>& cache() {
    static QHash<QString, Cached> entries;
    return entries;
}

} // namespace

std::optional<DesktopEntry> cachedDesktopEntry(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const qint64 mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    {
        QMutexLocker locker(&lock());
        const auto it = cache().constFind(path);
        if (it != cache().constEnd() && it->mtimeNs == mtimeNs && it->size == st.st_size)
            return it->entry;
    }
    Cached fresh{mtimeNs, qint64(st.st_size), readDesktopEntry(path)};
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
