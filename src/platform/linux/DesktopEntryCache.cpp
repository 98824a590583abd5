#include "platform/linux/DesktopEntryCache.h"

#include <QHash>
#include <QMutex>

namespace platform::xdg {

namespace {

// An entry as kept: most of an entry's keys are absent, and a large
// catalogue keeps thousands, so only the values present are stored.
class KeptEntry {
public:
    explicit KeptEntry(const DesktopEntry& entry)
        : m_noDisplay(entry.noDisplay), m_hidden(entry.hidden), m_terminal(entry.terminal) {
        int bit = 0;
        const auto keepText = [&](const QString& text) {
            if (!text.isEmpty()) {
                m_texts << text;
                m_present |= 1u << bit;
            }
            ++bit;
        };
        const auto keepList = [&](const QStringList& list) {
            if (!list.isEmpty()) {
                m_lists << list;
                m_present |= 1u << bit;
            }
            ++bit;
        };
        keepText(entry.type);
        keepText(entry.name);
        keepText(entry.genericName);
        keepList(entry.keywords);
        keepText(entry.icon);
        keepList(entry.mimeTypes);
        keepList(entry.onlyShowIn);
        keepList(entry.notShowIn);
        keepList(entry.categories);
        keepText(entry.exec);
        keepText(entry.tryExec);
        keepText(entry.path);
        keepText(entry.startupWMClass);
        m_texts.squeeze();
        m_lists.squeeze();
    }

    DesktopEntry entry() const {
        DesktopEntry entry;
        entry.noDisplay = m_noDisplay;
        entry.hidden = m_hidden;
        entry.terminal = m_terminal;
        int bit = 0;
        qsizetype text = 0;
        qsizetype list = 0;
        const auto takeText = [&](QString& into) {
            if (m_present & (1u << bit++))
                into = m_texts[text++];
        };
        const auto takeList = [&](QStringList& into) {
            if (m_present & (1u << bit++))
                into = m_lists[list++];
        };
        // The order in which the constructor kept them.
        takeText(entry.type);
        takeText(entry.name);
        takeText(entry.genericName);
        takeList(entry.keywords);
        takeText(entry.icon);
        takeList(entry.mimeTypes);
        takeList(entry.onlyShowIn);
        takeList(entry.notShowIn);
        takeList(entry.categories);
        takeText(entry.exec);
        takeText(entry.tryExec);
        takeText(entry.path);
        takeText(entry.startupWMClass);
        return entry;
    }

private:
    QList<QString> m_texts;
    QList<QStringList> m_lists;
    quint16 m_present = 0;
    bool m_noDisplay;
    bool m_hidden;
    bool m_terminal;
};

struct Cached {
    files::Status status;
    std::optional<KeptEntry> kept;

    std::optional<DesktopEntry> entry() const {
        return kept ? std::optional(kept->entry()) : std::nullopt;
    }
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
    const auto kept = [&]() -> std::optional<std::optional<DesktopEntry>> {
        const auto it = cache().constFind(path);
        if (it != cache().constEnd() && it->status.modifiedMs == status->modifiedMs &&
            it->status.size == status->size)
            return std::optional<std::optional<DesktopEntry>>(std::in_place, it->entry());
        return std::nullopt;
    };
    {
        QMutexLocker locker(&lock());
        if (auto hit = kept())
            return std::move(*hit);
    }
    std::optional<DesktopEntry> entry = readDesktopEntry(path);
    QMutexLocker locker(&lock());
    // Read meanwhile on another thread (the catalogue is built while start
    // makes the tiles): the copy kept first is given, so that the catalogue
    // and the tiles hold the same texts rather than one copy each.
    if (auto hit = kept())
        return std::move(*hit);
    if (cache().size() >= maxCached)
        cache().clear();
    cache().insert(path, Cached{*status, entry ? std::optional(KeptEntry(*entry)) : std::nullopt});
    return entry;
}

void clearDesktopEntryCache() {
    QMutexLocker locker(&lock());
    cache().clear();
}

} // namespace platform::xdg
