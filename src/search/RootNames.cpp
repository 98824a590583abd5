/*
 * Finds a folder directly under a root by its lower-cased name, using listings kept per root. For
 * a local root the calling thread compares a stamp of the folder and lists it again when that has
 * changed. For a network root it answers from the last listing and leaves the refresh to a pool
 * thread. Each finished pool listing raises the generation, which tells callers that asking again
 * may give another answer.
 */
#include "search/RootNames.h"

#include "platform/FolderEntries.h"
#include "platform/Workers.h"

#include <QFile>
#include <QHash>
#include <QThreadPool>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace rootnames {

namespace {

// Adding, removing or renaming an entry changes the folder's modification time; the inode tells
// when another folder has taken the same path.
struct Stamp {
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    quint64 inode = 0;
    bool operator==(const Stamp&) const = default;
};

struct Entry {
    QString name;
    bool isFolder = false;
};
// Lower-cased name to the first entry of that name in listing order.
using Listing = QHash<QString, Entry>;

// A stamp is kept only together with the listing it belongs to; a failed listing clears both.
struct Root {
    std::optional<Stamp> stamp;
    std::shared_ptr<const Listing> listing;
    bool listingElsewhere = false;
};

// The mutex guards roots and inFlight; generation is atomic and is read without it.
struct State {
    std::mutex mutex;
    std::condition_variable settled;
    QHash<QString, Root> roots;
    int inFlight = 0;
    std::atomic<quint64> generation{0};
};

State& state() {
    static auto* s = new State; // used by pool threads to the very end
    return *s;
}

std::optional<Stamp> stampOf(const QString& folder) {
    struct statx facts {};
    if (::statx(AT_FDCWD, QFile::encodeName(folder).constData(), AT_NO_AUTOMOUNT,
                STATX_MTIME | STATX_INO | STATX_TYPE, &facts) != 0 ||
        !S_ISDIR(facts.stx_mode))
        return std::nullopt;
    return Stamp{facts.stx_mtime.tv_sec, facts.stx_mtime.tv_nsec, facts.stx_ino};
}

// Null means that the folder could not be listed, while an empty folder gives an empty listing. It
// reads the disk, so callers run it without holding the mutex.
std::shared_ptr<const Listing> list(const QString& folder) {
    const auto entries = platform::files::folderNames(folder, entryLimit);
    if (!entries)
        return nullptr;
    auto listing = std::make_shared<Listing>();
    listing->reserve(qsizetype(entries->size()));
    for (const auto& e : *entries) {
        QString key = e.name.toLower();
        if (!listing->contains(key))
            listing->insert(std::move(key), Entry{e.name, e.isFolder});
    }
    return listing;
}

std::optional<QString> lookUp(const std::shared_ptr<const Listing>& listing,
                              const QString& lowerName) {
    if (!listing)
        return std::nullopt;
    const auto it = listing->constFind(lowerName);
    if (it == listing->constEnd() || !it->isFolder)
        return std::nullopt;
    return it->name;
}

// Lists `root` on the thread pool when no listing of it is on its way.
void listElsewhere(State& s, const QString& root, Root& kept) {
    if (kept.listingElsewhere)
        return;
    // The caller holds the mutex, so testing and setting the flag is one step and two threads
    // cannot both start a listing.
    kept.listingElsewhere = true;
    ++s.inFlight;
    platform::workers().start([root] {
        State& s = state();
        // Taken before the listing: a change made while listing leaves an older stamp behind, so
        // the next comparison fails and the root is listed again.
        const auto stamp = stampOf(root);
        std::shared_ptr<const Listing> listing;
        {
            std::lock_guard lock(s.mutex);
            const Root& now = s.roots[root];
            if (stamp && now.stamp == stamp)
                listing = now.listing;
        }
        if (!listing && stamp)
            listing = list(root);
        std::lock_guard lock(s.mutex);
        // Looked up again by key, since the table may have moved its entries while the mutex was
        // free.
        Root& now = s.roots[root];
        now.stamp = listing ? stamp : std::nullopt;
        now.listing = listing;
        now.listingElsewhere = false;
        s.generation.fetch_add(1, std::memory_order_release);
        if (--s.inFlight == 0)
            s.settled.notify_all();
    });
}

} // namespace

std::optional<QString> folderNamed(const QString& root, const QString& lowerName, bool onNetwork) {
    State& s = state();
    // The calling thread never touches a network root, which could block it. The first call finds
    // no listing yet and gives nothing; the answer can come once the generation has risen.
    if (onNetwork) {
        std::lock_guard lock(s.mutex);
        Root& kept = s.roots[root];
        listElsewhere(s, root, kept);
        return lookUp(kept.listing, lowerName);
    }
    const auto stamp = stampOf(root);
    if (!stamp)
        return std::nullopt;
    {
        std::lock_guard lock(s.mutex);
        const auto it = s.roots.constFind(root);
        if (it != s.roots.constEnd() && it->listing && it->stamp == stamp)
            return lookUp(it->listing, lowerName);
    }
    // Listed outside the lock, so two threads may do the same work at once; each answers from its
    // own listing and the later one is kept.
    const auto listing = list(root);
    {
        std::lock_guard lock(s.mutex);
        Root& kept = s.roots[root];
        kept.stamp = listing ? stamp : std::nullopt;
        kept.listing = listing;
    }
    return lookUp(listing, lowerName);
}

quint64 generation() {
    return state().generation.load(std::memory_order_acquire);
}

void waitForListings() {
    State& s = state();
    std::unique_lock lock(s.mutex);
    s.settled.wait(lock, [&] { return s.inFlight == 0; });
}

// Roots with a listing on its way stay, because erasing one would lose its flag and let a second
// listing start beside the first.
void forget() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (auto it = s.roots.begin(); it != s.roots.end();) {
        if (it->listingElsewhere)
            ++it;
        else
            it = s.roots.erase(it);
    }
}

} // namespace rootnames
