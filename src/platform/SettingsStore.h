#pragma once

#include "platform/plist/Plist.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

struct Services;

// The program's typed settings: property-list values (bool, qint64/quint64,
// double, QString, QByteArray, QDateTime, QVariantList, QVariantMap) kept in
// memory with their exact type and, when a file is attached, written to a
// binary property list after every change. The writing is done by one
// writer thread of the store, in order, the newest state of the store
// replacing any state still waiting, so a change never waits on the disk.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    // A store kept in memory only (tests, benchmarks).
    SettingsStore();
    // A store backed by the property-list file at `path`; nothing is read
    // until load() is called.
    explicit SettingsStore(QString path);
    ~SettingsStore() override;

    // The store the whole program uses: the installed services' (see
    // Services.h). setStandard swaps it in the installed record; nullptr puts
    // back the one the record was installed with.
    static SettingsStore& standard();
    // The service `record` holds, with the same stand-in as standard() when it
    // holds none. A part asks its own record through this.
    static SettingsStore& of(const Services& record);
    static void setStandard(SettingsStore* store);

    // Where the program keeps its settings file.
    static QString defaultPath();

    struct LoadResult {
        bool ok = true; // the file was read, or there was none
        QString keptAs; // where an unreadable file was moved aside
        QString error;  // what was wrong with it
    };
    // Reads the file once. An unreadable file is never overwritten: it is kept
    // beside under a dated name ("<file>.unreadable-2026-12-14-093512") and the
    // store starts empty. Should it not even be moved aside, it is left where it
    // is and the store saves nothing (every writer then fails with the reason).
    LoadResult load();

    // The file as read and parsed, by any thread and without a store: the
    // program reads it while its application comes up.
    struct FileRead {
        QString path;
        bool exists = false;
        // The file as it was when read: a file saved since is read again.
        QDateTime modified;
        QDateTime changed;
        qint64 size = -1;
        plist::ParseResult parsed;
    };
    static FileRead readFile(const QString& path);
    // load() with what readFile read; a read of another path, or of a file
    // saved since (a copy that was quitting), is done again.
    LoadResult load(FileRead read);

    // Makes a file-backed store at defaultPath(), reads it and puts it in the
    // installed record as the standard store. The caller tells the user when
    // the result is not ok.
    static LoadResult openStandard();

    QString path() const { return m_path; }

    std::optional<QVariant> object(const QString& key) const;
    bool contains(const QString& key) const { return m_values.contains(key); }
    // The value when it is stored as a bool, nothing otherwise.
    std::optional<bool> boolIfBool(const QString& key) const;
    // Lenient readers in the manner of the system's defaults: absent or of
    // another type reads as false, 0 or 0.0.
    bool boolValue(const QString& key) const;
    qint64 integer(const QString& key) const;
    double doubleValue(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QVariantList> array(const QString& key) const;
    std::optional<QVariantMap> dictionary(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;
    QVariantMap values() const;
    QStringList keys() const { return m_values.keys(); }

    // Each writer changes the value in memory at once and then hands the
    // whole store to the writer thread. It returns false when the value was
    // refused or the file must not be written; the reason is in lastError().
    // The value stays changed in memory either way. Whether the file was
    // written comes later, on the store's thread: written(), whenWritten(),
    // flush(); lastError() then tells why a write failed.
    // Values are kept in the form the file gives back (int -> qint64,
    // QStringList -> QVariantList, dates in UTC); a value no property list can
    // carry (a QColor, an empty QVariant) is refused: false, nothing changes.
    bool set(const QString& key, const QVariant& value);
    bool remove(const QString& key);
    // Replaces everything at once (importing settings, applying sync).
    bool replaceAll(const QVariantMap& values);

    QString lastError() const { return m_lastError; }

    // Waits until the writer has written everything handed to it so far and
    // tells its outcomes (written(), whenWritten) at once; true when the last
    // write worked. For quitting and for tests that read the file.
    bool flush();
    // Calls `done` on the store's thread, with `context` still alive, once
    // every change made so far is written or has failed: true when the
    // newest write worked. At once for a store without a file.
    void whenWritten(QObject* context, std::function<void(bool written)> done);

    // What a store holds, as any thread may read it: the kept values with the
    // packed data left packed until values() is asked for.
    class Snapshot {
    public:
        QVariantMap values() const;

    private:
        friend class SettingsStore;
        QVariantMap m_kept;
        QSet<QString> m_packed;
    };
    Snapshot snapshot() const;

    // Keeps large data (the rows and the workspaces, thousands of paths each)
    // packed in memory until it is next changed; every reader and the file
    // still get the bytes themselves. Called when the program goes quiet, as
    // packing costs a few milliseconds at 10,000 tiles and edits come in
    // bursts.
    void packLargeData();
    // Data from this size up is kept packed, when packing at least halves it.
    static constexpr qsizetype packedFrom = 16 * 1024;
    // The bytes kept in memory for the data under `key`; 0 when it holds none.
    qsizetype dataBytesKept(const QString& key) const;

    // Holds back writing the file until the outermost batch ends, so changes
    // that belong together cost one write of the whole store. Inside a batch
    // the writers report only refused values; finish() (or the end of the
    // scope) writes and tells whether the file was written.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        bool finish();

    private:
        SettingsStore* m_store;
    };

signals:
    void changed(const QString& key);
    // The writer finished a write: whether the file now holds the store's
    // state of that moment (lastError() says why not).
    void written(bool ok);

private:
    template <typename T> std::optional<T> typed(const QString& key) const;
    // The value as kept, packed data not unpacked: what the scalar readers
    // look at.
    std::optional<QVariant> kept(const QString& key) const;
    bool persist();
    // Hands out what the writer finished; on the store's thread.
    void deliver();
    struct Writer;
    std::unique_ptr<Writer> m_writer;
    quint64 m_queued = 0; // the number of the newest write handed to the writer
    bool m_lastWriteFailed = false;
    struct Waiting {
        quint64 upTo;
        QPointer<QObject> context;
        std::function<void(bool)> done;
    };
    std::vector<Waiting> m_waiting;

    QString m_path;
    QVariantMap m_values;
    QSet<QString> m_packed; // keys whose data m_values holds zlib-packed
    QString m_lastError;
    QString m_saveBlocked; // why the file must not be written, when it must not
    int m_batchDepth = 0;
    bool m_batchDirty = false;
};

} // namespace platform
