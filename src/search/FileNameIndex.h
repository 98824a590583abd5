#pragma once

#include "commands/TypedCommand.h"
#include "search/FileIndexStore.h"

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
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
    static QSet<QString> skipped();

    // Its threads read `drives` too (the record's, which any thread may
    // read): they must outlive the index. Made on the main thread.
    explicit FileNameIndex(platform::Drives& drives);
    ~FileNameIndex() override;
    // One to share with searches on other threads: whichever lets go last,
    // the index ends on the main thread.
    static std::shared_ptr<FileNameIndex> make(platform::Drives& drives);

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

    platform::Drives& m_driveSource;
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
    QThreadPool m_walks;
};
