/*
 * Keeps an index of file names current while the disk changes, and answers searches from it. The
 * store, the pending changes and the record of running walks belong to one worker thread, the
 * queue. Folder trees are walked on a separate pool, each walk into a store of its own that is
 * posted to the queue and installed or merged there. Inotify events become pending paths, which
 * after a short delay are either listed again on the queue or walked again on the pool. A
 * generation number, raised at each install and stop, lets late timers and subtree walks notice
 * that their index is gone.
 */
#include "search/FileNameIndex.h"

#include "platform/Drives.h"
#include "platform/Places.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSocketNotifier>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using fileindex::Store;

// Says when a built index is in place (for tests that drive the program).
Q_LOGGING_CATEGORY(indexLog, "quillomar.index", QtInfoMsg)

// The inotify watches of one index: a watch per held folder, added before
// the folder is listed, within half of the user's watch budget (other
// programs need theirs). The walk thread adds watches while it builds; the
// index queue reads the events once the walk is installed. A walk may drop
// the last reference on its own thread, so the socket notifier, which must
// die on the queue's thread, belongs to the index, not to the watcher.
struct FileNameIndex::Watcher {
    // Stays -1 when inotify cannot be started: add() then does nothing and install() makes no
    // notifier.
    int fd = -1;
    qsizetype budget = 0;
    bool full = false;
    // Guards the two maps and the unwatched set, which walk threads fill while the queue reads
    // them.
    QMutex lock;
    // By watch descriptor. An unknown descriptor gives a null string, which readEvents() takes as
    // a folder no longer of interest.
    QHash<int, QString> pathOf;
    QHash<QString, int> watchOf;
    // Held folders left unwatched by the budget: listed again now and then.
    QSet<QString> unwatched;

    // A negative `folders` means half of the system's limit: 65536 gives 32768 watches. If the
    // limit cannot be read, 8192 is assumed, giving 4096. Zero allows no watch, so each folder
    // goes to `unwatched`.
    explicit Watcher(qsizetype folders = -1) {
        fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        qsizetype max = 8192;
        QFile file(QStringLiteral("/proc/sys/fs/inotify/max_user_watches"));
        if (file.open(QIODevice::ReadOnly))
            max = file.readAll().trimmed().toLongLong();
        budget = folders >= 0 ? folders : max / 2;
    }
    ~Watcher() {
        if (fd >= 0)
            ::close(fd);
    }
    // Watches the folder now at `path`, even where the path was watched
    // before: the folder there may be another one (moved or swapped in).
    void add(const QString& path) {
        // An event can be read as soon as its watch exists. The reader looks the descriptor up
        // under this lock, so it waits until both maps know the new watch.
        QMutexLocker locked(&lock);
        if (fd < 0)
            return;
        const int before = watchOf.value(path, -1);
        // Only a path without a watch counts against the budget; one that has a watch gets it
        // replaced, so it passes even when the budget is used up.
        if (before < 0 && watchOf.size() >= budget) {
            full = true;
            unwatched.insert(path);
            return;
        }
        // The kernel keeps one watch per folder, not per path: a folder already watched gives back
        // the descriptor it had, even under a new name. The flags refuse anything that is not a
        // directory, links included.
        const int wd = ::inotify_add_watch(fd, QFile::encodeName(path).constData(),
                                           IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                               IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF |
                                               IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK);
        // The same descriptor as before means the same folder is still at this path, so both maps
        // are already right.
        if (wd < 0 || wd == before)
            return;
        unwatched.remove(path);
        // A folder moved elsewhere keeps its watch: it now watches this path.
        if (const QString old = pathOf.value(wd); !old.isNull() && watchOf.value(old) == wd)
            watchOf.remove(old);
        // The watch this path had is on a folder now elsewhere or gone: a
        // walk of its new path watches it afresh.
        if (before >= 0) {
            ::inotify_rm_watch(fd, before);
            // Removing the watch makes the kernel queue one last IN_IGNORED for it; with the
            // descriptor forgotten here, that event matches no path.
            pathOf.remove(before);
        }
        // Example: folder /h/a with watch 5 is moved to /h/b and add("/h/b") is called. The kernel
        // answers 5 again, /h/a leaves `watchOf`, and 5 now stands for /h/b.
        pathOf.insert(wd, path);
        watchOf.insert(path, wd);
    }
    // Drops the watches of folders the store no longer holds, at or below
    // `path`. The subtrees in `walking` are left alone: their walks watch
    // folders the store holds only once the walk is merged (a folder moved
    // in keeps its watch), and the merge prunes them itself.
    void prune(const Store& store, const QString& path, const QList<QString>& walking) {
        QMutexLocker locked(&lock);
        // The added slash keeps /home/ab from counting as below /home/a; the root folder already
        // ends in one and must not get a second.
        const auto within = [](const QString& folder, const QString& root) {
            return folder == root || folder.startsWith(root == u"/" ? root : root + u'/');
        };
        const auto walked = [&](const QString& folder) {
            return std::any_of(walking.begin(), walking.end(),
                               [&](const QString& root) { return within(folder, root); });
        };
        // A watch goes only when all three hold: it lies at or below `path`, the store has no such
        // folder, and no running walk covers it. Reads the store, so it must run on the queue.
        for (auto it = watchOf.begin(); it != watchOf.end();) {
            if (within(it.key(), path) && store.slotOf(it.key()) == Store::none &&
                !walked(it.key())) {
                ::inotify_rm_watch(fd, it.value());
                pathOf.remove(it.value());
                it = watchOf.erase(it);
            } else {
                ++it;
            }
        }
        // These have no descriptor to give back; dropping the name keeps the periodic listing from
        // visiting folders that are no longer held.
        for (auto it = unwatched.begin(); it != unwatched.end();) {
            if (within(*it, path) && store.slotOf(*it) == Store::none && !walked(*it))
                it = unwatched.erase(it);
            else
                ++it;
        }
    }
};

// The index lives on the calling thread, whose event loop must run for postMain() and for the
// deferred delete to take effect.
std::shared_ptr<FileNameIndex> FileNameIndex::make(platform::Drives& drives,
                                                   const platform::Places& places) {
    return std::shared_ptr<FileNameIndex>(new FileNameIndex(drives, places),
                                          [](FileNameIndex* index) {
                                              // A search thread letting go last hands the index
                                              // back to its own thread; at exit, with no event loop
                                              // left, it is simply kept.
                                              if (index->thread() == QThread::currentThread())
                                                  delete index;
                                              else
                                                  index->deleteLater();
                                          });
}

// Gives the configured places first, in their order, then the mounted volumes under the volume
// roots. Places that do not exist and repeated ones are left out, so no root is walked twice under
// the same path.
QStringList FileNameIndex::places() const {
    const platform::Places& places = m_places;
    QStringList found;
    for (const QString& place : places.indexedPlaces) {
        if (!place.isEmpty() && !found.contains(place) && QFileInfo::exists(place))
            found.append(place);
    }
    if (const auto volumes = m_driveSource.mountedVolumes()) {
        for (const platform::Volume& v : *volumes) {
            const bool underRoot =
                std::any_of(places.volumeRoots.begin(), places.volumeRoots.end(),
                            [&](const QString& root) { return v.path.startsWith(root); });
            // A volume that cannot say whether it is local counts as not local and is left out.
            if (underRoot && v.isLocal.value_or(false) && !v.isRootFS && !found.contains(v.path) &&
                QFileInfo::exists(v.path))
                found.append(v.path);
        }
    }
    return found;
}

QSet<QString> FileNameIndex::skipped() const {
    const QStringList& skip = m_places.indexSkipped;
    return {skip.begin(), skip.end()};
}

// Gives the seconds to wait before listing a folder again, 0 meaning now. If `hugeFolderSeconds`
// were 30, a huge folder listed 12 seconds ago would wait 18 more; a smaller folder never waits. A
// negative time since the last listing also gives 0.
double FileNameIndex::rescanWait(std::uint32_t entries, double sinceLast) {
    if (entries < hugeFolder || sinceLast >= hugeFolderSeconds || sinceLast < 0)
        return 0;
    return hugeFolderSeconds - sinceLast;
}

// Read when start() makes its watcher, so a change has no effect on an index already built or
// being built.
void FileNameIndex::setWatchBudget(qsizetype folders) {
    m_watchBudget = folders;
}

// A timer already running keeps its old interval; the new value is used the next time one is armed
// from it.
void FileNameIndex::setUnwatchedRescan(double seconds) {
    m_unwatchedRescan = seconds;
}

// The hook is called on the walk threads, for subtree walks only: the first walk and the walks of
// drives do not use it. Set it before changes are being handled, since the queue copies it without
// a lock.
void FileNameIndex::setWalkHook(std::function<void(const QString& folder)> hook) {
    m_walkHook = std::move(hook);
}

FileNameIndex::FileNameIndex(platform::Drives& drives, const platform::Places& places)
    : m_driveSource(drives), m_places(places), m_store(fileindex::WalkRules::current(places)) {
    m_clock.start();
    // Walks of their own: a long walk never holds up other background work.
    m_walks.setMaxThreadCount(2);
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("com.corvanelabs.quillomar.fileindex"));
    m_queue = new QObject;
    // From here on, calls posted to this object run on the worker thread, one at a time and in the
    // order posted. This is what lets the store go without a lock.
    m_queue->moveToThread(m_thread);
    m_thread->start();
}

FileNameIndex::~FileNameIndex() {
    {
        QMutexLocker locked(&m_stateLock);
        m_state.stopRequested = true;
    }
    // Walks ask this object whether to stop and hand their result to the
    // queue: they end first.
    m_walks.waitForDone();
    // The queue's own objects go on the queue.
    QMetaObject::invokeMethod(
        m_queue,
        [this] {
            // The notifier lives on this thread and must be deleted here, while its event loop
            // still runs.
            stopWatching();
            // Calls and timers still waiting for this object are dropped with it, so none of them
            // reaches the index after this.
            delete m_queue;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // A QThread may only be deleted once its thread has ended.
    m_thread->wait();
    delete m_thread;
}

// Waits for the walks under way and for their results to be applied. A result may itself start
// another walk, when held changes are replayed for instance, and that one is not waited for. Must
// not be called on the queue, which it blocks on.
void FileNameIndex::settle() {
    m_walks.waitForDone();
    // The empty call lines up behind whatever the walks have posted and returns once it has run,
    // so those results are in the store by then.
    onQueue([](const fileindex::Store&) {});
}

// Always queued, even when called on the queue itself: `fn` runs after the current step, never
// inside it.
void FileNameIndex::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(m_queue, std::move(fn), Qt::QueuedConnection);
}

// Runs `fn` on the thread the index lives on, where starting and restarting take place.
void FileNameIndex::postMain(std::function<void()> fn) {
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

// Stays true after stop() until the queue has emptied the store; start() relies on this to tell a
// stop still under way.
bool FileNameIndex::isReady() const {
    QMutexLocker locked(&m_stateLock);
    return m_state.ready;
}

bool FileNameIndex::shouldStop() const {
    QMutexLocker locked(&m_stateLock);
    return m_state.stopRequested;
}

void FileNameIndex::setLatency(double seconds) {
    m_latency = seconds;
}

// Returns at once; the index is ready only when install() has run on the queue. The wish is noted
// before the state is checked, so that a call made during a stop is picked up by
// restartIfWanted().
void FileNameIndex::start() {
    m_wanted = true;
    {
        QMutexLocker locked(&m_stateLock);
        // A start during a stop is kept for when the stop is done.
        if (m_state.ready || m_state.building)
            return;
        // Set under the same lock as the check above, so a second call cannot begin a second walk.
        m_state.building = true;
        m_state.stopRequested = false;
    }
    watchDrives();
    const QStringList roots = places();
    const QSet<QString> skip = skipped();
    // Made before the walk, so that changes during it gather in the descriptor and can be read
    // once the index is installed.
    auto watcher = std::make_shared<Watcher>(m_watchBudget.load());
    m_walks.start([this, roots, skip, watcher] {
        auto store = std::make_shared<Store>(fileindex::WalkRules::current(m_places));
        for (const QString& root : roots)
            store->scanTree(
                root, skip, limit, [this] { return shouldStop(); },
                [&watcher](const QString& path) { watcher->add(path); });
        post([this, store, watcher, roots] { install(store, watcher, roots); });
    });
}

void FileNameIndex::install(std::shared_ptr<Store> store, std::shared_ptr<Watcher> watcher,
                            QStringList roots) {
    // A stop came during the walk, so its result is thrown away. stop() leaves `building` set,
    // therefore it is cleared here, and a start asked for meanwhile gets its turn.
    if (shouldStop()) {
        {
            QMutexLocker locked(&m_stateLock);
            m_state.building = false;
        }
        postMain([this] { restartIfWanted(); });
        return;
    }
    stopWatching();
    // Subtree merges and listings that began under the earlier number see the difference and do
    // nothing.
    ++m_generation;
    m_store = std::move(*store);
    m_roots = std::move(roots);
    m_watcher = std::move(watcher);
    // After the generation is raised: the timer remembers the number and does nothing if it has
    // changed when it fires.
    armUnwatchedRescan(m_unwatchedRescan);
    if (m_watcher->fd >= 0) {
        // Made on the queue's thread, which will also delete it. Changes that gathered during the
        // walk make it fire as soon as the event loop runs again.
        m_notifier = new QSocketNotifier(m_watcher->fd, QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_queue,
                         [this] { readEvents(); });
    }
    {
        QMutexLocker locked(&m_stateLock);
        m_state.ready = true;
        m_state.building = false;
    }
    qCDebug(indexLog).noquote() << "the file-name index is ready:" << m_store.count() << "names";
}

// Called at both ends of a stop: when the queue has emptied the store and when an interrupted walk
// has been thrown away. Whichever comes last finds the index neither ready nor building and starts
// it.
void FileNameIndex::restartIfWanted() {
    if (m_wanted && !isReady()) {
        QMutexLocker locked(&m_stateLock);
        if (m_state.building)
            return;
        // start() takes the same lock, which is not recursive; holding it here would block
        // forever.
        locked.unlock();
        start();
    }
}

// Does not wait: the flag makes running walks end early, and the emptying is queued. Searches
// answered before that step still see the old names.
void FileNameIndex::stop() {
    m_wanted = false;
    {
        QMutexLocker locked(&m_stateLock);
        m_state.stopRequested = true;
    }
    post([this] {
        stopWatching();
        ++m_generation;
        m_store = Store(fileindex::WalkRules::current(m_places));
        m_roots.clear();
        {
            QMutexLocker locked(&m_stateLock);
            m_state.ready = false;
        }
        postMain([this] { restartIfWanted(); });
    });
}

// Must run on the queue's thread. Pending and held changes refer to the store being given up, so
// they are forgotten along with the walk marks.
void FileNameIndex::stopWatching() {
    // Before its watcher's descriptor can be closed.
    delete m_notifier;
    m_notifier = nullptr;
    // Gives up this reference only: a walk that still holds the watcher keeps the descriptor open
    // until it ends.
    m_watcher.reset();
    m_pending.clear();
    m_walking.clear();
    m_held.clear();
    m_lastListed.clear();
}

// Blocks the caller until the queue has answered. The search runs between two steps of the queue,
// so it never sees a half-merged subtree; before the first install the store is empty and so is
// the answer.
QStringList FileNameIndex::search(const QStringList& words, FindKind kind, qint64 limit) {
    // Waiting for the queue from its own thread would never end.
    Q_ASSERT(QThread::currentThread() != m_thread);
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() != QCoreApplication::instance()->thread());
    // The words are brought to key form on the caller's thread, so the queue is held up only by
    // the matching itself.
    std::vector<QByteArray> keys;
    for (const QString& word : words)
        keys.push_back(fileindex::keyOfWord(word));
    QStringList found;
    QMetaObject::invokeMethod(
        m_queue, [&] { found = m_store.search(keys, kind, limit); }, Qt::BlockingQueuedConnection);
    return found;
}

// The blocking call is what makes it right to pass `fn` by reference. It must not come from the
// queue's own thread.
void FileNameIndex::onQueue(const std::function<void(const Store&)>& fn) {
    QMetaObject::invokeMethod(
        m_queue, [&] { fn(m_store); }, Qt::BlockingQueuedConnection);
}

qsizetype FileNameIndex::watchedCount() {
    qsizetype count = 0;
    QMetaObject::invokeMethod(
        m_queue,
        [&] {
            if (m_watcher) {
                // Walks may be adding watches at this moment, so being on the queue is not enough
                // to read the map.
                QMutexLocker locked(&m_watcher->lock);
                count = m_watcher->watchOf.size();
            }
        },
        Qt::BlockingQueuedConnection);
    return count;
}

// ---- Changes ---------------------------------------------------------------

void FileNameIndex::readEvents() {
    // Empties the descriptor into `m_pending`, a map from folder to depth: true asks for the whole
    // subtree to be walked again, false for the one folder to be listed again.
    if (!m_watcher)
        return;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(m_watcher->fd, buffer, sizeof buffer);
        // The descriptor does not block, so a read with nothing left fails and ends the loop.
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: 16 bytes of header plus `len` bytes of padded name, so a
            // `len` of 16 puts the next record 32 bytes on. Stepping first lets the branches below
            // use `continue`.
            at += ssize_t(sizeof(inotify_event) + e->len);
            // This event carries no valid watch descriptor, so it has to be handled before the
            // path lookup.
            if (e->mask & IN_Q_OVERFLOW) {
                // Changes were lost: every place is walked again.
                for (const QString& root : std::as_const(m_roots))
                    m_pending.insert(root, true);
                continue;
            }
            QString folder;
            {
                QMutexLocker locked(&m_watcher->lock);
                folder = m_watcher->pathOf.value(e->wd);
                if (e->mask & IN_IGNORED) {
                    // The path may have a newer watch by now, if another folder took its place;
                    // only an entry still naming this descriptor is removed.
                    if (m_watcher->watchOf.value(folder, -1) == e->wd)
                        m_watcher->watchOf.remove(folder);
                    m_watcher->pathOf.remove(e->wd);
                    continue;
                }
            }
            if (folder.isNull())
                continue;
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                // Overwrites a plain request for the same folder, while the plain requests below
                // never replace a deep one: the stronger request wins in either order.
                m_pending.insert(folder, true);
            } else if ((e->mask & IN_ATTRIB) && (e->mask & IN_ISDIR) && e->len > 0) {
                // A folder's permissions changed: it may have become readable.
                const QString child = Store::join(folder, QFile::decodeName(e->name));
                if (!m_pending.contains(child))
                    m_pending.insert(child, false);
            } else if (!(e->mask & IN_ATTRIB)) {
                // Names came or went in this folder. However many events it sends, it is entered
                // once: unpacking 1000 files into it costs one listing.
                if (!m_pending.contains(folder))
                    m_pending.insert(folder, false);
            }
        }
    }
    // The first event arms the timer and later ones join it without starting it afresh, so a
    // steady flow of changes cannot put off the update forever.
    if (!m_pending.isEmpty() && !m_applyArmed) {
        m_applyArmed = true;
        QTimer::singleShot(int(m_latency * 1000), m_queue, [this] { applyPending(); });
    }
}

// Sorts the pending folders into those due now and huge ones listed too recently, which go back to
// wait. Deep requests are not held back.
void FileNameIndex::applyPending() {
    m_applyArmed = false;
    if (m_pending.isEmpty())
        return;
    QList<std::pair<QString, bool>> events;
    QHash<QString, bool> later;
    double wait = -1;
    const qint64 now = m_clock.elapsed();
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        // A huge folder that keeps changing is listed again only now and then.
        if (!it.value()) {
            const std::uint32_t slot = m_store.slotOf(it.key());
            if (slot != Store::none) {
                const std::uint32_t entries = m_store.entriesOf(slot);
                const auto last = m_lastListed.constFind(it.key());
                // A folder with no recorded listing counts as having waited long enough.
                const double since =
                    last == m_lastListed.cend() ? hugeFolderSeconds : (now - *last) / 1000.0;
                if (const double w = rescanWait(entries, since); w > 0) {
                    later.insert(it.key(), false);
                    // The shortest wait sets the timer: with waits of 8 and 3 seconds it fires
                    // after about 3, and the other folder is then put back for the remaining 5.
                    wait = wait < 0 ? w : std::min(wait, w);
                    continue;
                }
                if (entries >= hugeFolder)
                    m_lastListed.insert(it.key(), now);
            }
        }
        events.append({it.key(), it.value()});
    }
    m_pending = std::move(later);
    if (!m_pending.isEmpty()) {
        m_applyArmed = true;
        QTimer::singleShot(int(std::max(wait, m_latency) * 1000), m_queue,
                           [this] { applyPending(); });
    }
    apply(events);
}

// Brings the store in line with the disk for each reported path. It runs on the queue, so only
// single folders are listed here and whole subtrees are handed to walks.
void FileNameIndex::apply(const QList<std::pair<QString, bool>>& events) {
    {
        QMutexLocker locked(&m_stateLock);
        if (!m_state.ready && !m_state.building)
            return;
    }
    const QString dataVolume = m_places.dataVolume;
    const QSet<QString> skip = skipped();
    const std::shared_ptr<Watcher> watcher = m_watcher;
    for (auto [path, deep] : events) {
        // The length check keeps the root folder "/" from becoming empty.
        while (path.size() >= 2 && path.endsWith(u'/'))
            path.chop(1);
        // The store holds paths without this prefix. With a data volume of "/vol", "/vol/home/a"
        // becomes "/home/a", while "/volume/a" stays as it is.
        if (!dataVolume.isEmpty() && path.startsWith(dataVolume + u'/'))
            path.remove(0, dataVolume.size());
        // Within a subtree being walked: applied once the walk is merged.
        if (const QString root = walkingRootOf(path); !root.isEmpty()) {
            // A deep change of the walk's own root cannot be met by replaying it on the old
            // result, so it marks the walk to be done again. Other changes are kept for
            // mergeSubtree().
            if (deep && path == root)
                m_walking[root] = true;
            else
                m_held.append({path, deep});
            continue;
        }
        // Compared with the count afterwards to learn whether folders were dropped; pruning goes
        // through every watch, so it is done only then.
        const std::size_t removed = m_store.removedFolders();
        struct stat st {};
        // A path that cannot be reached is taken out with all below it. One that exists but is not
        // held matches neither branch: new folders come in through the listing of their parent.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            m_store.removeTree(path);
        } else if (const std::uint32_t slot = m_store.slotOf(path); slot != Store::none) {
            if (deep) {
                // The whole subtree again, off the queue: searches go on
                // reading it as it was until the walk is done.
                walkSubtree(path);
                continue;
            }
            // The listing replaces this folder's names and drops subfolders that went; new
            // subfolders come back unwalked.
            const QStringList added =
                m_store.relist(slot, fileindex::list(path, m_store.rules), skip);
            // A folder listed again may have become readable: watch it now.
            if (watcher)
                watcher->add(path);
            for (const QString& child : added)
                walkSubtree(child);
        }
        if (watcher && m_store.removedFolders() != removed)
            watcher->prune(m_store, path, m_walking.keys());
    }
}

// Gives the root of a running walk that covers `path`, or an empty string. The slash keeps /a/bc
// from counting as below /a/b.
QString FileNameIndex::walkingRootOf(const QString& path) const {
    for (auto it = m_walking.cbegin(); it != m_walking.cend(); ++it) {
        const QString& root = it.key();
        if (path == root || path.startsWith(root == u"/" ? root : root + u'/'))
            return root;
    }
    return {};
}

void FileNameIndex::walkSubtree(const QString& path) {
    // Marked before the walk starts, so changes arriving from now on are held. The value turns
    // true when the subtree must be walked once more.
    m_walking.insert(path, false);
    const quint64 generation = m_generation;
    const QSet<QString> skip = skipped();
    const std::shared_ptr<Watcher> watcher = m_watcher;
    // A copy for the walk thread, which must not touch the member.
    const std::function<void(const QString&)> hook = m_walkHook;
    // A walk of changes has a limit of its own, as a drive's walk has.
    m_walks.start([this, path, generation, skip, watcher, hook] {
        // The walk fills a store of its own; the shared one goes on answering with the old names
        // until the merge.
        auto store = std::make_shared<Store>(fileindex::WalkRules::current(m_places));
        store->scanTree(
            path, skip, limit, [this] { return shouldStop(); },
            [&](const QString& folder) {
                if (hook)
                    hook(folder);
                if (watcher)
                    watcher->add(folder);
            });
        post([this, path, store, generation] { mergeSubtree(path, store, generation); });
    });
}

void FileNameIndex::mergeSubtree(const QString& path, std::shared_ptr<Store> store,
                                 quint64 generation) {
    // Removes the mark as it reads it; otherwise apply() below would hold the replayed changes
    // again.
    const bool again = m_walking.take(path);
    if (generation != m_generation || !isReady())
        return;
    const QString prefix = path == u"/" ? path : path + u'/';
    QList<std::pair<QString, bool>> held;
    // The changes of this subtree are taken out in the order they came; those under other walks
    // stay held.
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->first == path || it->first.startsWith(prefix)) {
            held.append(*it);
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    // The old subtree goes first, so that names which vanished do not linger and folders are not
    // held twice. No search can run between this and the merge.
    m_store.removeTree(path);
    // Gone while it was walked: it stays out.
    if (QFileInfo::exists(path))
        m_store.merge(*store);
    // With the mark gone, the watches this walk added are now checked against the store as well.
    if (m_watcher)
        m_watcher->prune(m_store, path, m_walking.keys());
    // The held changes go back and are replayed after the second walk.
    if (again) {
        m_held += held;
        walkSubtree(path);
        return;
    }
    if (!held.isEmpty())
        apply(held);
}

void FileNameIndex::armUnwatchedRescan(double seconds) {
    if (m_unwatchedArmed)
        return;
    m_unwatchedArmed = true;
    const quint64 generation = m_generation;
    QTimer::singleShot(int(seconds * 1000), m_queue, [this, generation] {
        m_unwatchedArmed = false;
        if (generation == m_generation)
            rescanUnwatched();
    });
}

// Lists the folders without a watch on the pool and compares the results on the queue, since no
// event would tell of changes in them. With none to list, it only arms the next pass.
void FileNameIndex::rescanUnwatched() {
    if (!isReady() || !m_watcher)
        return;
    QStringList paths;
    {
        QMutexLocker locked(&m_watcher->lock);
        paths = QStringList(m_watcher->unwatched.begin(), m_watcher->unwatched.end());
    }
    if (paths.isEmpty()) {
        armUnwatchedRescan(m_unwatchedRescan);
        return;
    }
    const quint64 generation = m_generation;
    // Copied here because the store may only be read on the queue.
    const fileindex::WalkRules rules = m_store.rules;
    const double every = m_unwatchedRescan;
    m_walks.start([this, paths, generation, rules, every] {
        QElapsedTimer took;
        took.start();
        // In batches, so that the listings waiting for the queue stay few.
        constexpr qsizetype batch = 256;
        // For 600 folders the batches are 256, 256 and 88; a stop is noticed between two of them.
        for (qsizetype at = 0; at < paths.size() && !shouldStop(); at += batch) {
            std::vector<std::pair<QString, fileindex::Listing>> listed;
            for (const QString& path : paths.mid(at, batch))
                listed.emplace_back(path, fileindex::list(path, rules));
            post([this, listed = std::move(listed), generation] {
                applyListings(listed, generation);
            });
        }
        // A pass takes at most a twentieth of the time.
        const double next = std::max(every, 20 * took.elapsed() / 1000.0);
        // Queued behind the last batch, so the wait begins once all listings are applied. A pass
        // of 3 seconds puts the next one at least 60 seconds off.
        post([this, generation, next] {
            if (generation == m_generation)
                armUnwatchedRescan(next);
        });
    });
}

void FileNameIndex::applyListings(const std::vector<std::pair<QString, fileindex::Listing>>& listed,
                                  quint64 generation) {
    if (generation != m_generation || !isReady())
        return;
    const QSet<QString> skip = skipped();
    for (const auto& [path, listing] : listed) {
        // The running walk will replace this subtree when it is merged.
        if (!walkingRootOf(path).isEmpty())
            continue;
        const std::uint32_t slot = m_store.slotOf(path);
        // Skips folders dropped since the pass began and those whose names are unchanged, the
        // latter without touching the store.
        if (slot == Store::none || m_store.listsSame(slot, listing))
            continue;
        const std::size_t removed = m_store.removedFolders();
        const QStringList added = m_store.relist(slot, listing, skip);
        for (const QString& child : added)
            walkSubtree(child);
        if (m_watcher) {
            m_watcher->add(path); // the budget may have room again
            if (m_store.removedFolders() != removed)
                m_watcher->prune(m_store, path, m_walking.keys());
        }
    }
}

// ---- Drives ----------------------------------------------------------------

void FileNameIndex::watchDrives() {
    // Records what the first walk covers, so that drivesChanged() walks only what appears later.
    m_drives.clear();
    for (const QString& place : places())
        m_drives.insert(place);
    if (m_drivesWatched)
        return;
    // Registered once and kept over a stop; drivesChanged() ignores calls while the index is not
    // wanted.
    m_drivesWatched = true;
    m_driveSource.watch(this, [this] { drivesChanged(); });
}

void FileNameIndex::drivesChanged() {
    if (!m_wanted)
        return;
    const platform::Places& places = m_places;
    QSet<QString> now;
    if (const auto volumes = m_driveSource.mountedVolumes()) {
        for (const platform::Volume& v : *volumes) {
            const bool underRoot =
                std::any_of(places.volumeRoots.begin(), places.volumeRoots.end(),
                            [&](const QString& root) { return v.path.startsWith(root); });
            if (underRoot && !v.isRootFS && v.isLocal.value_or(false))
                now.insert(v.path);
        }
    }
    for (const QString& path : std::as_const(m_drives)) {
        // A configured place is kept even when it is not among the mounted volumes.
        if (!now.contains(path) && !places.indexedPlaces.contains(path))
            post([this, path] { dropDrive(path); });
    }
    for (const QString& path : std::as_const(now)) {
        if (m_drives.contains(path))
            continue;
        const QSet<QString> skip = skipped();
        m_walks.start([this, path, skip] {
            auto store = std::make_shared<Store>(fileindex::WalkRules::current(m_places));
            // Adds no watches while walking; mergeDrive() adds them once the folders are in the
            // store.
            store->scanTree(path, skip, limit, [this] { return shouldStop(); });
            post([this, path, store] { mergeDrive(path, store); });
        });
    }
    // Put back so the remembered set always contains the configured places; a volume mounted at
    // one of them is then not taken for a new drive.
    for (const QString& place : places.indexedPlaces)
        now.insert(place);
    m_drives = now;
}

void FileNameIndex::mergeDrive(const QString& path, std::shared_ptr<Store> store) {
    if (!isReady())
        return;
    // A drive unplugged while it was walked stays out.
    bool mounted = false;
    if (const auto volumes = m_driveSource.mountedVolumes()) {
        mounted = std::any_of(volumes->begin(), volumes->end(),
                              [&](const platform::Volume& v) { return v.path == path; });
    }
    if (!mounted)
        return;
    // Clears whatever is held for this path before the merge, so no folder appears twice.
    m_store.removeTree(path);
    m_store.merge(*store);
    // After lost events only the roots are walked again, so the drive has to be among them.
    if (!m_roots.contains(path))
        m_roots.append(path);
    if (m_watcher) {
        for (const QString& folder : m_store.heldFolders()) {
            if (folder == path || folder.startsWith(path + u'/'))
                m_watcher->add(folder);
        }
    }
}

// The root goes too, so that lost events no longer ask for this drive, and pruning returns its
// watches to the budget.
void FileNameIndex::dropDrive(const QString& path) {
    m_store.removeTree(path);
    m_roots.removeAll(path);
    if (m_watcher)
        m_watcher->prune(m_store, path, m_walking.keys());
}
