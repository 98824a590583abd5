/*
 * Keeps the names in folder trees packed in memory and finds those that hold given words. A walk
 * lists each folder into a run of packed entries, appends the run to one shared arena and records
 * its place in a slot; a slot links to its parent's slot, and a hash table leads from a path to
 * its slot. Rescans replace runs and drop vanished folders, leaving dead bytes that are squeezed
 * out later. Dropped slots are marked, not erased, so slot numbers stay good as links. A search
 * reads the runs alone, without going to the disk.
 */
#include "search/FileIndexStore.h"

#include "platform/Mounts.h"
#include "platform/Places.h"

#include <QFile>
#include <QHashFunctions>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileindex {

namespace {

bool isAscii(const QByteArray& bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

QByteArray asciiLower(const QByteArray& bytes) {
    QByteArray lower = bytes;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    }
    return lower;
}

// Refuses malformed UTF-8 instead of putting in replacement characters, which could not be turned
// back into the name on disk.
std::optional<QString> decodeStrict(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::uint64_t hashOf(const QByteArray& path) {
    return qHashBits(path.constData(), size_t(path.size()), 0x9e3779b97f4a7c15ull);
}

bool isGenerated(const QByteArray& name) {
    return name.size() == 12 && asciiLower(name) == "node_modules";
}

// The pseudo file systems of the kernel: never files of the user.
bool isPseudoType(QStringView type) {
    static const QStringList types = {
        QStringLiteral("proc"),        QStringLiteral("sysfs"),
        QStringLiteral("devtmpfs"),    QStringLiteral("devpts"),
        QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"),  QStringLiteral("debugfs"),
        QStringLiteral("tracefs"),     QStringLiteral("configfs"),
        QStringLiteral("fusectl"),     QStringLiteral("pstore"),
        QStringLiteral("bpf"),         QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"),   QStringLiteral("autofs"),
        QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("rpc_pipefs"),  QStringLiteral("nsfs"),
        QStringLiteral("selinuxfs"),   QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("fuse.portal")};
    return types.contains(type);
}

// One entry of a run, decoded in place.
struct Entry {
    // The pointers lead into the run itself and hold only until its buffer changes.
    std::uint8_t flags = 0;
    const char* key = nullptr;
    std::size_t keyLength = 0;
    const char* extra = nullptr; // the case mask or the whole name
    const char* next = nullptr;
};

// An entry is a flags byte, the key with its ending zero, then nothing, a case mask or the whole
// name. "Ab" takes five bytes: flags, "ab", zero and a mask of (2 + 7) / 8 = 1 byte. The pointer
// has to be at the start of an entry, as nothing in a run marks where one begins.
Entry entryAt(const char* at) {
    Entry e;
    e.flags = static_cast<std::uint8_t>(*at);
    e.key = at + 1;
    e.keyLength = std::strlen(e.key);
    e.extra = e.key + e.keyLength + 1;
    if (e.flags & entryCaseMask)
        e.next = e.extra + (e.keyLength + 7) / 8;
    else if (e.flags & entryWholeName)
        e.next = e.extra + std::strlen(e.extra) + 1;
    else
        e.next = e.extra;
    return e;
}

QByteArray nameOf(const Entry& e) {
    if (e.flags & entryWholeName)
        return QByteArray(e.extra);
    QByteArray name(e.key, qsizetype(e.keyLength));
    if (e.flags & entryCaseMask) {
        for (std::size_t i = 0; i < e.keyLength; ++i) {
            if (static_cast<unsigned char>(e.extra[i / 8]) & (1u << (i % 8)))
                name[qsizetype(i)] = static_cast<char>(name[qsizetype(i)] - ('a' - 'A'));
        }
    }
    return name;
}

// A kind other than any and folders takes only what is not a folder.
bool kindFits(FindKind kind, bool isFolder) {
    return kind == FindKind::any || (kind == FindKind::folders) == isFolder;
}

// Bounded by the key's length, so mask bytes and whole names do not count as a match.
bool keyHolds(const Entry& e, const QByteArray& word) {
    if (word.isEmpty())
        return true;
    return memmem(e.key, e.keyLength, word.constData(), size_t(word.size())) != nullptr;
}

} // namespace

// "É" written as one character or as E with a combining accent gives the same key, "é". A name
// that is not UTF-8 is its own key.
QByteArray keyOf(const QByteArray& name) {
    if (isAscii(name))
        return asciiLower(name);
    const std::optional<QString> text = decodeStrict(name);
    if (!text)
        return name;
    return text->normalized(QString::NormalizationForm_C).toLower().toUtf8();
}

// Has to fold text just as keyOf does, else a typed word would miss names that hold it.
QByteArray keyOfWord(const QString& word) {
    return word.normalized(QString::NormalizationForm_C).toLower().toUtf8();
}

void appendEntry(Listing& listing, const QByteArray& name, bool isFolder) {
    std::uint8_t flags = isFolder ? entryFolder : 0;
    const bool ascii = isAscii(name);
    const bool text = ascii || decodeStrict(name).has_value();
    const QByteArray key = text ? keyOf(name) : name;
    QByteArray extra;
    if (!text) {
        flags |= entryNotText;
    } else if (key != name && ascii) {
        // ASCII folding keeps the length, so one bit per byte is enough to rebuild the name: "PDF"
        // is stored as "pdf" with the mask 0x07.
        flags |= entryCaseMask;
        extra.fill('\0', (name.size() + 7) / 8);
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (name[i] >= 'A' && name[i] <= 'Z')
                extra[i / 8] = static_cast<char>(extra[i / 8] | (1 << (i % 8)));
        }
    } else if (key != name) {
        // Folding other text can change its length or its code points, so the name is kept whole.
        flags |= entryWholeName;
        extra = name;
        extra.append('\0');
    }
    listing.run.append(static_cast<char>(flags));
    listing.run.append(key);
    listing.run.append('\0');
    listing.run.append(extra);
    ++listing.count;
    // A folder whose name is not text is stored and counted, but not offered for descent.
    if (isFolder && text)
        listing.folders.push_back(name);
}

std::vector<ListedName> namesIn(const Listing& listing) {
    std::vector<ListedName> names;
    const char* at = listing.run.constData();
    const char* end = at + listing.run.size();
    while (at < end) {
        const Entry e = entryAt(at);
        names.push_back({.name = nameOf(e),
                         .key = QByteArray(e.key, qsizetype(e.keyLength)),
                         .isFolder = bool(e.flags & entryFolder),
                         .isText = !(e.flags & entryNotText)});
        at = e.next;
    }
    return names;
}

// A marker counts here only when it starts with a dot and ends in a slash. ".app/" would lose its
// slash and then fit "Notes.APP".
bool isPackageName(const platform::Places& places, const QString& name) {
    for (const QString& marker : places.packageMarkers) {
        if (marker.startsWith(u'.') && marker.endsWith(u'/') &&
            name.endsWith(QStringView(marker).chopped(1), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Takes a picture of the mounts as they are now; a mount made later is not in it. When the table
// cannot be opened, an empty one is parsed.
WalkRules WalkRules::current(const platform::Places& places) {
    WalkRules rules;
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    const QByteArray table = fd >= 0 ? platform::mounts::readMountInfo(fd) : QByteArray();
    if (fd >= 0)
        ::close(fd);
    for (const platform::mounts::Mount& m : platform::mounts::parseMountInfo(table)) {
        if (platform::mounts::isNetworkType(m.type) || isPseudoType(m.type))
            rules.skippedMounts.insert(m.point);
    }
    for (const QString& marker : places.packageMarkers) {
        if (marker.startsWith(u'.') && marker.endsWith(u'/'))
            rules.packageExtensions.append(marker.chopped(1).toUtf8());
    }
    return rules;
}

Listing list(const QString& path, const WalkRules& rules) {
    Listing listing;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return listing;
    struct stat own {};
    if (::fstat(fd, &own) == 0) {
        listing.device = own.st_dev;
        listing.inode = own.st_ino;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return listing;
    }
    listing.readable = true;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue; // hidden, and "." and ".."
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            // An entry that cannot be looked at keeps its place as a plain file, so its name can
            // still be found.
            if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                type = DT_REG;
            else if (S_ISLNK(st.st_mode))
                type = DT_LNK;
            else
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        if (type == DT_LNK)
            continue;
        const QByteArray name(e->d_name);
        bool isFolder = type == DT_DIR;
        if (isFolder) {
            const QByteArray lower = asciiLower(name);
            // A package is stored as a file: found by name, but not walked into.
            for (const QByteArray& extension : rules.packageExtensions) {
                if (lower.endsWith(extension))
                    isFolder = false;
            }
        }
        appendEntry(listing, name, isFolder);
    }
    ::closedir(dir);
    return listing;
}

// The root already ends in a slash, so "home" in it gives "/home", not "//home".
QString Store::join(const QString& dir, const QString& name) {
    return dir == u"/" ? u'/' + name : dir + u'/' + name;
}

// Probes from the hash's place until it meets an empty cell. Cells hold the slot number plus one,
// so that 0 can mean empty, and none marks an erased cell, which is passed over. The loop ends
// because tableInsert keeps at least half the cells empty. The path is rebuilt and compared only
// when the hashes agree.
std::uint32_t Store::slotOf(const QString& path) const {
    if (m_table.empty())
        return none;
    const QByteArray bytes = QFile::encodeName(path);
    const std::uint64_t h = hashOf(bytes);
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const std::uint32_t e = m_table[i];
        if (e == 0)
            return none;
        if (e != none && m_slots[e - 1].hash == h && pathBytes(e - 1) == bytes)
            return e - 1;
    }
}

// Finds the folder's slot or makes one. "/home/docs" is cut at 5, giving the parent "/home" and
// the name "docs"; when the parent is not held, the slot keeps the whole path as its name and
// stands as a root.
std::uint32_t Store::addDirectory(const QString& path) {
    const std::uint32_t held = slotOf(path);
    if (held != none)
        return held;
    const QByteArray bytes = QFile::encodeName(path);
    const qsizetype cut = bytes.lastIndexOf('/');
    std::uint32_t parent = none;
    if (cut >= 0 && bytes.size() > 1)
        parent = slotOf(QFile::decodeName(cut == 0 ? QByteArray("/") : bytes.first(cut)));
    return addSlot(bytes, parent, parent == none ? bytes : bytes.sliced(cut + 1));
}

// Does not look for an existing slot, so callers check first. A parent is already held, so its
// number is lower than the child's, which removeTree counts on.
std::uint32_t Store::addSlot(const QByteArray& path, std::uint32_t parent, const QByteArray& name) {
    Slot slot;
    slot.parent = parent;
    slot.nameOffset = std::uint32_t(m_names.size());
    slot.hash = hashOf(path);
    m_names.append(name);
    m_names.append('\0');
    m_slots.push_back(slot);
    tableInsert(std::uint32_t(m_slots.size() - 1));
    return std::uint32_t(m_slots.size() - 1);
}

// At most half the cells are in use, erased ones included. With 64 cells the 33rd use makes the
// table grow, as 33 * 2 > 64. A table without cells grows too, before its size is turned into a
// mask.
void Store::tableInsert(std::uint32_t slot) {
    if ((m_tableUsed + 1) * 2 > m_table.size())
        tableGrow();
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t i = m_slots[slot].hash & mask;; i = (i + 1) & mask) {
        if (m_table[i] == 0) {
            m_table[i] = slot + 1;
            ++m_tableUsed;
            return;
        }
    }
}

void Store::tableErase(std::uint32_t slot) {
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t i = m_slots[slot].hash & mask;; i = (i + 1) & mask) {
        if (m_table[i] == 0)
            return;
        if (m_table[i] == slot + 1) {
            m_table[i] = none; // a tombstone keeps later probes going
            return;
        }
    }
}

// Rebuilds the table without its erased cells, so it may also keep its size or shrink. Sizes are
// powers of two, as the masks need: 32 live slots ask for 33 * 4 = 132, hence 256 cells.
void Store::tableGrow() {
    std::size_t live = 0;
    for (const std::uint32_t e : m_table)
        live += (e != 0 && e != none);
    std::size_t size = 64;
    while (size < (live + 1) * 4)
        size *= 2;
    std::vector<std::uint32_t> old;
    old.swap(m_table);
    m_table.assign(size, 0);
    m_tableUsed = 0;
    for (const std::uint32_t e : old) {
        if (e != 0 && e != none) {
            const std::size_t mask = size - 1;
            for (std::size_t i = m_slots[e - 1].hash & mask;; i = (i + 1) & mask) {
                if (m_table[i] == 0) {
                    m_table[i] = e;
                    ++m_tableUsed;
                    break;
                }
            }
        }
    }
}

// Climbs the parent links, then joins the names from the top down; the topmost name is a whole
// path. A removed slot gives an empty path.
QByteArray Store::pathBytes(std::uint32_t slot) const {
    if (m_slots[slot].removed)
        return {};
    std::vector<const char*> names;
    std::uint32_t at = slot;
    for (;;) {
        names.push_back(m_names.constData() + m_slots[at].nameOffset);
        if (m_slots[at].parent == none)
            break;
        at = m_slots[at].parent;
    }
    QByteArray path(names.back());
    for (auto it = names.rbegin() + 1; it != names.rend(); ++it) {
        if (path != "/")
            path.append('/');
        path.append(*it);
    }
    return path;
}

QString Store::pathOf(std::uint32_t slot) const {
    return QFile::decodeName(pathBytes(slot));
}

QStringList Store::heldFolders() const {
    QStringList paths;
    for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
        if (!m_slots[i].removed)
            paths.append(pathOf(i));
    }
    return paths;
}

// Turns the old run into dead bytes and appends the new one, so an arena pointer taken before this
// call may no longer hold.
void Store::setListing(std::uint32_t slot, const Listing& listing) {
    Slot& s = m_slots[slot];
    m_garbage += s.runLength;
    m_count += qint64(listing.count) - qint64(s.count);
    s.runOffset = std::uint32_t(m_arena.size());
    s.runLength = std::uint32_t(listing.run.size());
    s.count = listing.count;
    m_arena.append(listing.run);
    compactIfWasteful();
}

// Rewrites the arena once at least 1 MiB is dead and that is a quarter or more of it: 1 MiB dead
// out of 4 is squeezed out, out of 5 it is left. Removed slots have length 0 and copy nothing.
void Store::compactIfWasteful() {
    if (m_garbage < (1u << 20) || m_garbage * 4 < std::size_t(m_arena.size()))
        return;
    QByteArray arena;
    arena.reserve(m_arena.size() - qsizetype(m_garbage));
    for (Slot& s : m_slots) {
        const std::uint32_t offset = std::uint32_t(arena.size());
        arena.append(m_arena.constData() + s.runOffset, s.runLength);
        s.runOffset = offset;
    }
    m_arena = std::move(arena);
    m_garbage = 0;
}

// Picks the same entries that appendEntry puts in the listing's folders, so relist can compare the
// two.
std::vector<QByteArray> Store::descendNames(std::uint32_t slot) const {
    std::vector<QByteArray> names;
    const Slot& s = m_slots[slot];
    const char* at = m_arena.constData() + s.runOffset;
    const char* end = at + s.runLength;
    while (at < end) {
        const Entry e = entryAt(at);
        if ((e.flags & entryFolder) && !(e.flags & entryNotText))
            names.push_back(nameOf(e));
        at = e.next;
    }
    return names;
}

void Store::scanTree(const QString& path, const QSet<QString>& skip, qint64 limit,
                     const std::function<bool()>& stop,
                     const std::function<void(const QString&)>& visit) {
    walk({{path, none}}, skip, limit, stop, visit);
}

// Walks depth first from a stack of paths and parent slots, where none means a starting folder.
// The limit is held against the count of the whole store, not of this walk, and is tested before
// each folder; on a stop, folders still on the stack stay unlisted.
void Store::walk(std::vector<std::pair<QString, std::uint32_t>> stack, const QSet<QString>& skip,
                 qint64 limit, const std::function<bool()>& stop,
                 const std::function<void(const QString&)>& visit) {
    // Folders already walked (device, inode): a bind mount never loops.
    QSet<std::pair<quint64, quint64>> seen;
    while (!stack.empty()) {
        auto [path, parent] = std::move(stack.back());
        stack.pop_back();
        if ((stop && stop()) || m_count > limit)
            return;
        std::uint32_t slot = none;
        if (parent != none) {
            const QByteArray bytes = QFile::encodeName(path);
            slot = slotOf(path);
            if (slot == none)
                slot = addSlot(bytes, parent, bytes.sliced(bytes.lastIndexOf('/') + 1));
        } else {
            slot = addDirectory(path);
        }
        if (visit)
            visit(path);
        Listing listing = list(path, rules);
        if (listing.readable) {
            const auto id = std::pair<quint64, quint64>(listing.device, listing.inode);
            // A folder met again under another path keeps its slot but gets an empty listing,
            // which ends that branch.
            if (seen.contains(id))
                listing = {};
            seen.insert(id);
        }
        setListing(slot, listing);
        for (const QByteArray& name : listing.folders) {
            if (isGenerated(name))
                continue;
            QString child = join(path, QFile::decodeName(name));
            if (!skip.contains(child) && !rules.skippedMounts.contains(child))
                stack.emplace_back(std::move(child), slot);
        }
    }
}

// Marks the folder and what lies under it as removed in one pass, which works because a parent's
// slot comes before its children's.
void Store::removeTree(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    const QByteArray prefix = bytes == "/" ? bytes : bytes + '/';
    const std::uint32_t root = slotOf(path);
    std::vector<bool> gone(m_slots.size(), false);
    for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
        Slot& s = m_slots[i];
        if (s.removed)
            continue;
        bool drop = i == root;
        if (!drop && s.parent != none) {
            drop = gone[s.parent];
        } else if (!drop) {
            const char* whole = m_names.constData() + s.nameOffset;
            // A slot without a parent is compared by its whole path. The slash in the prefix keeps
            // "/ab" when "/a" goes.
            drop = bytes == whole || QByteArrayView(whole).startsWith(prefix);
        }
        if (!drop)
            continue;
        gone[i] = true;
        ++m_removedFolders;
        tableErase(i);
        m_count -= s.count;
        m_garbage += s.runLength;
        s.removed = 1;
        s.runLength = 0;
        s.count = 0;
    }
}

// Brings one held folder up to date. When stat fails its tree is dropped; a path without a slot is
// ignored. A deep rescan rebuilds the tree from nothing, otherwise only this folder is listed
// again and just its new subfolders are walked.
void Store::rescan(const QString& path, bool deep, const QSet<QString>& skip, qint64 limit,
                   const std::function<void(const QString&)>& visit) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        removeTree(path);
        return;
    }
    const std::uint32_t slot = slotOf(path);
    if (slot == none)
        return;
    if (deep) {
        removeTree(path);
        scanTree(path, skip, limit, {}, visit);
        return;
    }
    std::vector<std::pair<QString, std::uint32_t>> added;
    for (QString& child : relist(slot, list(path, rules), skip))
        added.emplace_back(std::move(child), slot);
    if (!added.empty())
        walk(std::move(added), skip, limit, {}, visit);
}

QStringList Store::relist(std::uint32_t slot, const Listing& listing, const QSet<QString>& skip) {
    const QString path = pathOf(slot);
    // Read before setListing, which replaces the run these names come from.
    const std::vector<QByteArray> before = descendNames(slot);
    setListing(slot, listing);
    const QSet<QByteArray> oldNames(before.begin(), before.end());
    const QSet<QByteArray> newNames(listing.folders.begin(), listing.folders.end());
    for (const QByteArray& name : oldNames) {
        if (!newNames.contains(name))
            removeTree(join(path, QFile::decodeName(name)));
    }
    QStringList added;
    for (const QByteArray& name : newNames) {
        const QString child = join(path, QFile::decodeName(name));
        if (!oldNames.contains(name) && !isGenerated(name) && !skip.contains(child) &&
            !rules.skippedMounts.contains(child))
            added.append(child);
    }
    return added;
}

// Compares the packed bytes, so the same names read in another order count as a change.
bool Store::listsSame(std::uint32_t slot, const Listing& listing) const {
    const Slot& s = m_slots[slot];
    return !s.removed && s.count == listing.count &&
           QByteArrayView(m_arena.constData() + s.runOffset, s.runLength) ==
               QByteArrayView(listing.run);
}

// Appends the other store and shifts its offsets and parent numbers. The two must not hold the
// same folder, as nothing here looks for doubles. The other's roots stay roots even if their
// parent is held here.
void Store::merge(const Store& other) {
    const std::uint32_t base = std::uint32_t(m_slots.size());
    const std::uint32_t arenaBase = std::uint32_t(m_arena.size());
    const std::uint32_t namesBase = std::uint32_t(m_names.size());
    m_arena.append(other.m_arena);
    m_names.append(other.m_names);
    m_garbage += other.m_garbage;
    for (Slot slot : other.m_slots) {
        slot.runOffset += arenaBase;
        slot.nameOffset += namesBase;
        if (slot.parent != none)
            slot.parent += base;
        // Removed slots are copied too, or the shifted parent numbers would no longer fit.
        m_slots.push_back(slot);
        if (!slot.removed)
            tableInsert(std::uint32_t(m_slots.size() - 1));
    }
    m_count += other.m_count;
}

// Finds the names whose key holds every word, in slot order, and stops at the limit. Words have to
// be folded as keyOfWord does.
QStringList Store::search(const std::vector<QByteArray>& words, FindKind kind, qint64 limit) const {
    QStringList found;
    // The longest word goes through the runs; the others are checked on the
    // keys it finds.
    QByteArray first;
    for (const QByteArray& word : words) {
        if (word.size() > first.size())
            first = word;
    }
    // Answers whether to stop the search, not whether the entry fitted.
    const auto accept = [&](const Entry& e, std::uint32_t slot, QString& dir) {
        if (e.flags & entryNotText)
            return false;
        if (!kindFits(kind, e.flags & entryFolder))
            return false;
        for (const QByteArray& word : words) {
            if (!keyHolds(e, word))
                return false;
        }
        if (dir.isNull())
            dir = pathOf(slot);
        found.append(join(dir, QString::fromUtf8(nameOf(e))));
        return found.size() >= limit;
    };
    for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
        const Slot& s = m_slots[i];
        if (s.removed || s.runLength == 0)
            continue;
        const char* at = m_arena.constData() + s.runOffset;
        const char* end = at + s.runLength;
        QString dir;
        while (at < end) {
            if (!first.isEmpty()) {
                // Looks through the raw bytes of the rest of the run, passing over many entries at
                // once; a hit may therefore also lie in a mask or a whole name.
                const char* hit = static_cast<const char*>(
                    memmem(at, size_t(end - at), first.constData(), size_t(first.size())));
                if (!hit)
                    break;
                Entry e = entryAt(at);
                while (e.next <= hit) {
                    at = e.next;
                    e = entryAt(at);
                }
                // The key comes before the extra bytes, so a first hit in those means that this
                // key has none and the whole entry can be skipped.
                if (hit >= e.key && hit + first.size() <= e.key + e.keyLength && accept(e, i, dir))
                    return found;
                at = e.next;
            } else {
                const Entry e = entryAt(at);
                if (accept(e, i, dir))
                    return found;
                at = e.next;
            }
        }
    }
    return found;
}

// Counts reserved room, not just the bytes in use.
std::size_t Store::bytesUsed() const {
    return std::size_t(m_arena.capacity() + m_names.capacity()) +
           m_slots.capacity() * sizeof(Slot) + m_table.capacity() * sizeof(std::uint32_t);
}

} // namespace fileindex
