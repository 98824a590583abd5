#include "platform/linux/DesktopEntryCache.h"

#include "platform/Memory.h"

#include <QHash>
#include <QMutex>
#include <QSharedData>

namespace platform::xdg {

namespace {

// Texts that many entries repeat (the program started, the menu categories,
// the types opened) are kept once for all of them.
QStringList sharedItems(const QStringList& list) {
    QStringList out;
    out.reserve(list.size());
    for (const QString& item : list)
        out << sharedCopy(item);
    return out;
}

// An entry as kept: most of an entry's keys are absent, and a large
// catalogue keeps thousands, so only the values present are stored, the
// lists apart since few entries have any, and the usual type as a flag.
class KeptEntry {
public:
    KeptEntry() = default;
    explicit KeptEntry(const DesktopEntry& entry)
        : m_readable(true), m_application(entry.type == application()),
          m_noDisplay(entry.noDisplay), m_hidden(entry.hidden), m_terminal(entry.terminal) {
        QList<QStringList> lists;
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
                lists << list;
                m_present |= 1u << bit;
            }
            ++bit;
        };
        keepText(m_application ? QString() : entry.type);
        keepText(entry.name);
        keepText(entry.genericName);
        keepList(entry.keywords);
        keepText(entry.icon);
        keepList(sharedItems(entry.mimeTypes));
        keepList(entry.onlyShowIn);
        keepList(entry.notShowIn);
        keepList(sharedItems(entry.categories));
        keepText(sharedCopy(entry.exec));
        keepText(entry.tryExec);
        keepText(entry.path);
        keepText(entry.startupWMClass);
        m_texts.squeeze();
        if (!lists.isEmpty()) {
            lists.squeeze();
            m_lists = new Lists(std::move(lists));
        }
    }

    // Whether the file read as an entry at all.
    bool readable() const { return m_readable; }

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
                into = m_lists->lists[list++];
        };
        // The order in which the constructor kept them.
        takeText(entry.type);
        if (m_application)
            entry.type = application();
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
    static const QString& application() {
        static const QString text = QStringLiteral("Application");
        return text;
    }
    struct Lists : QSharedData {
        explicit Lists(QList<QStringList> kept) : lists(std::move(kept)) {}
        const QList<QStringList> lists;
    };

    QList<QString> m_texts;
    QExplicitlySharedDataPointer<const Lists> m_lists;
    quint16 m_present = 0;
    bool m_readable = false;
    bool m_application = false;
    bool m_noDisplay = false;
    bool m_hidden = false;
    bool m_terminal = false;
};

// Only what tells a changed file: its time and size.
struct Cached {
    qint64 modifiedMs = 0;
    qint64 size = 0;
    KeptEntry kept;

    bool isOf(const files::Status& status) const {
        return modifiedMs == status.modifiedMs && size == status.size;
    }
    std::optional<DesktopEntry> entry() const {
        return kept.readable() ? std::optional(kept.entry()) : std::nullopt;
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
        if (it != cache().constEnd() && it->isOf(*status))
            return std::optional<std::optional<DesktopEntry>>(std::in_place, it->entry());
        return std::nullopt;
    };
    {
        QMutexLocker locker(&lock());
        if (auto hit = kept())
            return std::move(*hit);
    }
    const std::optional<DesktopEntry> read = readDesktopEntry(path);
    Cached made{status->modifiedMs, status->size, read ? KeptEntry(*read) : KeptEntry()};
    QMutexLocker locker(&lock());
    // Read meanwhile on another thread (the catalogue is built while start
    // makes the tiles): the copy kept first is given, so that the catalogue
    // and the tiles hold the same texts rather than one copy each.
    if (auto hit = kept())
        return std::move(*hit);
    if (cache().size() >= maxCached)
        cache().clear();
    // Given as kept, so that the caller holds the texts the cache shares.
    std::optional<DesktopEntry> entry = made.entry();
    cache().insert(path, std::move(made));
    return entry;
}

void clearDesktopEntryCache() {
    QMutexLocker locker(&lock());
    cache().clear();
}

} // namespace platform::xdg
