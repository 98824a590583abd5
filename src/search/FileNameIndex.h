#pragma once

#include "platform/Places.h"
#include "search/FileIndexStore.h"
#include "searchtext/TypedCommand.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

class QSocketNotifier;
class QThread;
namespace platform {
class Drives;
}

// The program's own in-memory index of the names of files and folders in
// the watched places and on local drives. It walks the places on a worker
// thread, installs the result on its own queue (one thread), and keeps it
// current from inotify and from mounts and unmounts. Nothing is written to
// disk: every start walks again.
class FileNameIndex : public QObject {
public:
    // The most entries a walk gathers.
    static constexpr qint64 limit = 4'000'000;
    // The places walked: those of the platform that exist, in order.
    QStringList places() const;
    // Folders never entered.
    QSet<QString> skipped() const;

    // Its threads read `drives` too (the record's, which any thread may
    // read): they must outlive the index. The places it walks and skips are
    // its own copy of `places`. Made on the main thread.
    FileNameIndex(platform::Drives& drives, const platform::Places& places);
    ~FileNameIndex() override;
    // One to share with searches on other threads: whichever lets go last,
    // the index ends on the main thread.
    static std::shared_ptr<FileNameIndex> make(platform::Drives& drives,
                                               const platform::Places& places);

    // Starts the index unless it runs. A start asked while a stop is still
    // under way takes effect once the stop is done. Main thread.
    void start();
    // Stops watching and empties the index; returns at once. Main thread.
    void stop();
    // A built index is installed and kept current. Any thread.
    bool isReady() const;
    // A stop was asked for; walks end before their next folder. Any thread.
    bool shouldStop() const;
    // The paths whose names hold every word (any case, any Unicode form), of
    // the kind, at most `limit`, in the index's order. Blocks on the index's
    // queue: never from it, nor from the main thread.
    QStringList search(const QStringList& words, FindKind kind, qint64 limit);

    // How long changes are gathered before they are applied (tests shorten it).
    void setLatency(double seconds);
    // The folders beyond the watch budget are listed again this often (or
    // less often, so that a pass takes at most a twentieth of the time).
    static constexpr double unwatchedRescanSeconds = 60.0;
    // A folder of this many entries or more is listed again at most every
    // `hugeFolderSeconds`, however often it changes.
    static constexpr std::uint32_t hugeFolder = 10'000;
    static constexpr double hugeFolderSeconds = 5.0;
    // How long a change of a folder of `entries` waits when it was last
    // listed `sinceLast` seconds ago (0: now).
    static double rescanWait(std::uint32_t entries, double sinceLast);
    // Seams of tests, set before start(): the most folders watched, how often
    // the others are listed again, and a call before each folder that a walk
    // of changes lists (off the queue).
    void setWatchBudget(qsizetype folders);
    void setUnwatchedRescan(double seconds);
    void setWalkHook(std::function<void(const QString& folder)> hook);
    // Whether the last call was start(). Main thread.
    bool isWanted() const { return m_wanted; }
    // Waits until no walk runs and the queue has done what was posted before,
    // so that nothing of the index reads the places after a test (tests).
    void settle();
    // Runs `fn` on the index's queue and waits for it (tests, benchmarks).
    void onQueue(const std::function<void(const fileindex::Store&)>& fn);
    // The folders watched for changes (tests).
    qsizetype watchedCount();

private:
    struct Watcher;
    struct State {
        bool ready = false;
        bool building = false;
        bool stopRequested = false;
    };
    void post(std::function<void()> fn);
    void postMain(std::function<void()> fn);
    void install(std::shared_ptr<fileindex::Store> store, std::shared_ptr<Watcher> watcher,
                 QStringList roots);
    void restartIfWanted();
    void watchDrives();
    void drivesChanged();
    void mergeDrive(const QString& path, std::shared_ptr<fileindex::Store> store);
    void dropDrive(const QString& path);
    void readEvents();
    void applyPending();
    void apply(const QList<std::pair<QString, bool>>& events);
    void stopWatching();
    // Walks a changed subtree on the walk threads; searches meanwhile read
    // the index as it was, and the walk is merged whole.
    void walkSubtree(const QString& path);
    void mergeSubtree(const QString& path, std::shared_ptr<fileindex::Store> store,
                      quint64 generation);
    // The subtree being walked that holds `path`; empty for none.
    QString walkingRootOf(const QString& path) const;
    // Lists the folders beyond the watch budget again, off the queue.
    void armUnwatchedRescan(double seconds);
    void rescanUnwatched();
    void applyListings(const std::vector<std::pair<QString, fileindex::Listing>>& listed,
                       quint64 generation);

    platform::Drives& m_driveSource;
    // Read by the walks and the queue: never changed after construction.
    const platform::Places m_places;
    QThread* m_thread = nullptr;
    QObject* m_queue = nullptr; // lives on m_thread
    mutable QMutex m_stateLock;
    State m_state;
    double m_latency = 1.5;
    // Main thread.
    bool m_wanted = false;
    bool m_drivesWatched = false;
    QSet<QString> m_drives;
    // Index queue.
    fileindex::Store m_store;
    QStringList m_roots;
    std::shared_ptr<Watcher> m_watcher;
    QSocketNotifier* m_notifier = nullptr; // reads m_watcher's events
    QHash<QString, bool> m_pending;
    bool m_applyArmed = false;
    // Subtrees being walked off the queue (walk again once merged), and the
    // changes within them held until then.
    QHash<QString, bool> m_walking;
    QList<std::pair<QString, bool>> m_held;
    // Raised by each install and stop: a walk begun before is dropped.
    quint64 m_generation = 0;
    // When each huge folder was last listed (m_clock's milliseconds).
    QHash<QString, qint64> m_lastListed;
    QElapsedTimer m_clock;
    bool m_unwatchedArmed = false;
    // Set before start (main thread), read by the walks and the queue.
    std::atomic<qsizetype> m_watchBudget{-1};
    double m_unwatchedRescan = unwatchedRescanSeconds;
    std::function<void(const QString&)> m_walkHook;
    QThreadPool m_walks;
};
