#include "platform/linux/DesktopEntryCache.h"

#include "platform/Memory.h"

#include <QHash>
#include <QMutex>
#include <QSharedData>
#include <new>
#include <utility>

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
// catalogue keeps thousands, so only the values present are stored, in one
// block with the texts in line, the lists apart since few entries have any,
// and the usual type as a flag. Copies share the block; none means the file
// did not read as an entry.
class KeptEntry {
public:
    KeptEntry() = default;
    explicit KeptEntry(const DesktopEntry& entry) {
        QList<QStringList> lists;
        QString texts[16];
        quint8 count = 0;
        quint16 present = 0;
        int bit = 0;
        const bool isApplication = entry.type == application();
        const auto keepText = [&](const QString& text) {
            if (!text.isEmpty()) {
                texts[count++] = text;
                present |= 1u << bit;
            }
            ++bit;
        };
        const auto keepList = [&](const QStringList& list) {
            if (!list.isEmpty()) {
                lists << list;
                present |= 1u << bit;
            }
            ++bit;
        };
        keepText(isApplication ? QString() : entry.type);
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

        void* memory = ::operator new(sizeof(Block) + count * sizeof(QString));
        m_block = new (memory) Block;
        m_block->present = present;
        m_block->count = count;
        m_block->application = isApplication;
        m_block->noDisplay = entry.noDisplay;
        m_block->hidden = entry.hidden;
        m_block->terminal = entry.terminal;
        for (quint8 i = 0; i < count; ++i)
            new (m_block->texts() + i) QString(std::move(texts[i]));
        if (!lists.isEmpty()) {
            lists.squeeze();
            m_block->lists = new Lists(std::move(lists));
        }
    }
    KeptEntry(const KeptEntry& other) : m_block(other.m_block) {
        if (m_block)
            m_block->ref.ref();
    }
    KeptEntry(KeptEntry&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    KeptEntry& operator=(KeptEntry other) noexcept {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~KeptEntry() {
        if (!m_block || m_block->ref.deref())
            return;
        for (quint8 i = 0; i < m_block->count; ++i)
            m_block->texts()[i].~QString();
        m_block->~Block();
        ::operator delete(m_block);
    }

    // Whether the file read as an entry at all.
    bool readable() const { return m_block != nullptr; }

    DesktopEntry entry() const {
        DesktopEntry entry;
        entry.noDisplay = m_block->noDisplay;
        entry.hidden = m_block->hidden;
        entry.terminal = m_block->terminal;
        int bit = 0;
        qsizetype text = 0;
        qsizetype list = 0;
        const auto takeText = [&](QString& into) {
            if (m_block->present & (1u << bit++))
                into = m_block->texts()[text++];
        };
        const auto takeList = [&](QStringList& into) {
            if (m_block->present & (1u << bit++))
                into = m_block->lists->lists[list++];
        };
        // The order in which the constructor kept them.
        takeText(entry.type);
        if (m_block->application)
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
    // Followed in the same allocation by its `count` texts.
    struct Block {
        QAtomicInt ref = 1;
        quint16 present = 0;
        quint8 count = 0;
        bool application = false;
        bool noDisplay = false;
        bool hidden = false;
        bool terminal = false;
        QExplicitlySharedDataPointer<const Lists> lists;
        QString* texts() { return reinterpret_cast<QString*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(QString) == 0);

    Block* m_block = nullptr;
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
