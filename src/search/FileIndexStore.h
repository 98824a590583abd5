#pragma once

#include "searchtext/TypedCommand.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
struct Places;
}

// The data of the program's own index of file names: every folder visited
// under the watched places with the names of its entries. Held in memory only.
//
// Compact form, since a home folder holds millions of names:
// - one byte arena of listings; a folder's listing is one run of entries,
//   each `flags | key | NUL | [case mask | name NUL]`: the key is the name in
//   NFC, lower-cased; a name that only differs from its key in ASCII letter
//   case keeps a bit mask of its capitals, any other differing name is kept
//   whole;
// - a 32-byte slot per folder (its run, its parent slot, its own name): paths
//   are rebuilt from the parents, never stored, and a table of 64-bit path
//   hashes finds a folder by path.
// Slots are never reused or moved; a removed folder's slot stays empty. Runs
// that were replaced are garbage until the arena is compacted (past a
// quarter), which keeps slots and order.
namespace fileindex {

// One folder's entries as listed, in the arena's form.
struct Listing {
    bool readable = false;
    std::uint64_t device = 0, inode = 0; // the folder's own
    QByteArray run;
    std::uint32_t count = 0;
    // The names of the entries the walk may enter, as listed (UTF-8 bytes).
    std::vector<QByteArray> folders;
};

// Entry flags.
enum : std::uint8_t {
    entryFolder = 1,    // a directory, not a package: the walk enters it
    entryCaseMask = 2,  // a mask of ASCII capitals follows the key
    entryWholeName = 4, // the name as listed follows the key
    entryNotText = 8,   // the name is not valid UTF-8: held, never answered
};

// The key of a name: NFC, lower-cased as the index compares (locale-free).
QByteArray keyOf(const QByteArray& name);
// The words of a search brought to the keys' form.
QByteArray keyOfWord(const QString& word);

// Whether a folder of this name is a package (an application bundle, say),
// by the markers of `places`: held as a file and never entered.
bool isPackageName(const platform::Places& places, const QString& name);

// Appends one entry for `name` (bytes as listed) to `listing`.
void appendEntry(Listing& listing, const QByteArray& name, bool isFolder);

// The names a listing holds, as listed, with their keys and kinds, in order.
struct ListedName {
    QByteArray name;
    QByteArray key;
    bool isFolder = false;
    bool isText = true;
};
std::vector<ListedName> namesIn(const Listing& listing);

// What the walk leaves alone besides the skip set: mount points of network
// and pseudo file systems, and package extensions (".app").
struct WalkRules {
    QSet<QString> skippedMounts;
    QList<QByteArray> packageExtensions;
    // The rules of the machine now: its mount table and the packages `places` name.
    static WalkRules current(const platform::Places& places);
};

// Lists one folder without following links: hidden items and links left out,
// packages held as files. An unreadable folder lists empty. Any thread.
Listing list(const QString& path, const WalkRules& rules);

class Store {
public:
    static constexpr std::uint32_t none = 0xffffffffu;

    explicit Store(WalkRules walkRules) : rules(std::move(walkRules)) {}

    static QString join(const QString& dir, const QString& name);

    // The slot of `path`, adding an empty one when it is not held.
    std::uint32_t addDirectory(const QString& path);
    // The slot holding `path`, or `none`.
    std::uint32_t slotOf(const QString& path) const;
    // Walks `path` and everything below into the store, depth first, ending
    // before a folder once `stop` answers yes or `count` passes `limit`.
    // `visit` is told each folder before it is listed (to watch it first).
    void scanTree(const QString& path, const QSet<QString>& skip, qint64 limit,
                  const std::function<bool()>& stop,
                  const std::function<void(const QString&)>& visit = {});
    // Drops `path` and every folder below it.
    void removeTree(const QString& path);
    // Brings the store up to date after a change reported in `path`.
    void rescan(const QString& path, bool deep, const QSet<QString>& skip, qint64 limit,
                const std::function<void(const QString&)>& visit = {});
    // Puts a new listing of the held folder `slot` in place and drops the
    // subfolders it no longer holds; gives the new subfolders to walk (not
    // walked here, so that the caller may walk them elsewhere).
    QStringList relist(std::uint32_t slot, const Listing& listing, const QSet<QString>& skip);
    // Whether the held folder `slot` lists exactly this.
    bool listsSame(std::uint32_t slot, const Listing& listing) const;
    // The number of entries of the held folder `slot`.
    std::uint32_t entriesOf(std::uint32_t slot) const { return m_slots[slot].count; }
    // Appends the folders of another store (a drive's walk).
    void merge(const Store& other);
    // Entries whose key holds every word (keys' form), of the kind, in slot and
    // listing order; stops once `limit` paths are found (at least one).
    QStringList search(const std::vector<QByteArray>& words, FindKind kind, qint64 limit) const;

    qint64 count() const { return m_count; }
    // How many folders were ever removed (a change tells that some went).
    std::size_t removedFolders() const { return m_removedFolders; }
    std::size_t slotCount() const { return m_slots.size(); }
    // The path of a held slot; empty for a removed one.
    QString pathOf(std::uint32_t slot) const;
    // The held folder paths (tests, watching).
    QStringList heldFolders() const;
    // Bytes held: arena, slots, names, table (the benchmark's own count).
    std::size_t bytesUsed() const;
    // The rules the walks of this store use.
    WalkRules rules;

private:
    struct Slot {
        std::uint32_t runOffset = 0;
        std::uint32_t runLength = 0;
        std::uint32_t count = 0;
        std::uint32_t parent = none; // `none`: the name is the whole path
        std::uint32_t nameOffset = 0;
        std::uint32_t removed = 0;
        std::uint64_t hash = 0;
    };
    void setListing(std::uint32_t slot, const Listing& listing);
    std::uint32_t addSlot(const QByteArray& path, std::uint32_t parent, const QByteArray& name);
    void walk(std::vector<std::pair<QString, std::uint32_t>> stack, const QSet<QString>& skip,
              qint64 limit, const std::function<bool()>& stop,
              const std::function<void(const QString&)>& visit);
    void tableInsert(std::uint32_t slot);
    void tableErase(std::uint32_t slot);
    void tableGrow();
    void compactIfWasteful();
    QByteArray pathBytes(std::uint32_t slot) const;
    std::vector<QByteArray> descendNames(std::uint32_t slot) const;

    QByteArray m_arena;
    QByteArray m_names;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_table; // slot + 1; 0 empty; `none` a tombstone
    std::size_t m_tableUsed = 0;        // live and tombstones
    std::size_t m_garbage = 0;
    std::size_t m_removedFolders = 0;
    qint64 m_count = 0;
};

} // namespace fileindex
