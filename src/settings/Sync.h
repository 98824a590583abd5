#pragma once

#include "model/CustomTab.h"
#include "platform/FileIdentity.h"
#include "platform/SettingsStore.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Sync between computers through one file in a folder that a sync client
// keeps alike everywhere: every computer writes its settings there (a push)
// and takes a newer file another computer wrote (a pull). One computer may
// be marked as the main one; the others then only follow on request.
namespace cloudsync {

inline const QString syncKey = QStringLiteral("iCloudSync");
inline const QString syncTimingKey = QStringLiteral("iCloudSyncTiming");
inline const QString lastExchangeKey = QStringLiteral("iCloudSyncLastExchange");
inline const QString lastSyncStampKey = QStringLiteral("iCloudSyncLastApplied");
inline const QString syncMachineKey = QStringLiteral("iCloudSyncMachine");
inline const QString knownMainMacKey = QStringLiteral("iCloudSyncKnownMainMac");
inline const QString machineFileKey = QStringLiteral("machine");
inline const QString stampFileKey = QStringLiteral("stamp");
inline const QString mainMacFileKey = QStringLiteral("mainMac");
inline const QString mainMacNameFileKey = QStringLiteral("mainMacName");
inline const QString folderName = QStringLiteral("Quillomar");
inline const QString fileName = QStringLiteral("Quillomar Sync.plist");
inline const QString placeholderName = QStringLiteral(".Quillomar Sync.plist.icloud");

enum class MainMacChange { keep, thisMac, noMain };

enum class SyncTiming { rightAway, every12Hours, idleSleepShutdown, manual };
SyncTiming syncTiming(const platform::SettingsStore& store);
QString rawValue(SyncTiming timing);

// A stamp as a file may carry it: a finite number of seconds from 1970 up
// to the end of the year 9999; anything else is none.
std::optional<double> validStamp(const QVariant& value);

// Whether a change of `key` is one that sync carries (so one to send).
bool isSyncedKey(const QString& key);

// The sync file as a worker thread read it, for a pull on the main thread.
struct FileRead {
    QString path;
    // The look the engine knew when the read was asked for: the read is
    // still current while the engine knows the same.
    std::optional<platform::files::Identity> asked;
    std::optional<platform::files::Identity> look;
    bool unchanged = false; // the file is the one the engine knew: nothing read
    bool stable = false;    // the file stayed as it was while it was read
    std::optional<QVariantMap> parsed;
    QByteArray bytes;
};

enum class Pushed { nothing, wrote, gaveWay };

// What a push takes from the engine and its store on the main thread, for a
// worker to read the file, decide and write it.
struct PushPlan {
    bool force = false;
    MainMacChange mainMac = MainMacChange::keep;
    QString cloud, folder, path;
    // The file as the engine last read it, while its look is `known`.
    std::optional<platform::files::Identity> known;
    std::optional<QVariantMap> cached;
    QByteArray cachedBytes;
    QString me, home;
    // Asked by the worker when the main computer's mark is written (it may
    // read a file).
    std::function<QString()> computerName;
    std::optional<QString> knownMain;
    QVariantMap settings; // the exportable settings, without the sync switch
    double now = 0;
    double lastApplied = 0;
    std::optional<double> localChangeAt;
    quint64 changes = 0; // the engine's count of synced changes when planned
    // Keeps a copy of another computer's file that is about to be replaced;
    // called by the worker.
    std::function<void(const QByteArray& bytes)> keepCopy;
};

// What a push did, for the engine on the main thread.
struct PushDone {
    Pushed result = Pushed::nothing;
    FileRead read;     // the file as the push found it
    bool same = false; // the file already holds these settings
    double stamp = 0;  // written
    std::optional<QString> writtenMain;
};

// The sync rules of one computer, on what its owner hands it: the store, the
// home folder, the chosen cloud folder, the clock and the computer's name.
// Two engines on two stores and one folder are two computers. Main thread.
class SyncEngine {
public:
    struct Needs {
        platform::SettingsStore* store = nullptr;
        QString home;
        std::function<QString()> cloudFolder;
        std::function<double()> now;           // seconds since 1970
        std::function<QString()> computerName; // any thread
        // After a file replaced the settings: rows, workspaces and the rest follow.
        std::function<void(const std::vector<CustomTab>& rows)> applied;
        // A forced backup, made off the main thread when its owner likes;
        // `done` gets whether it was made, on the main thread.
        std::function<void(std::function<void(bool made)> done)> backUp;
        // Keeps a copy of another computer's file that is about to be
        // replaced; any thread.
        std::function<void(const QByteArray& bytes)> keepCopy;
    };
    explicit SyncEngine(Needs needs);

    bool syncsWithICloud() const;
    QString machineID();
    QString syncFolder() const;
    QString syncFile() const;

    // The sync file as a dictionary; read again only when the file changed
    // (size, time or inode), so an unchanged file costs one look.
    std::optional<QVariantMap> readSyncFile();
    // Reads the sync file at `path` unless it still looks as `known`; any
    // thread, touching nothing of an engine.
    static FileRead readFileAt(const QString& path, std::optional<platform::files::Identity> known);
    // What a read elsewhere needs to know: the file's place and its look as
    // this engine last read it.
    std::optional<platform::files::Identity> knownLook() const { return m_cachedLook; }

    std::optional<QString> syncFileMainMac();
    bool isMainMac();
    bool followsMainMac();
    // The main computer's name from the file; nothing when it names none.
    std::optional<QString> mainMacName();
    // The same three from the file as the engine last read it (a worker's
    // read taken with `takeRead`), looking at the disk no more.
    std::optional<QString> knownMainMac();
    bool isKnownMainMac();
    bool followsKnownMainMac();
    std::optional<QString> knownMainMacName() const;
    // The file as the engine last read it.
    const std::optional<QVariantMap>& knownFile() const { return m_cached; }

    void pullFromICloud(bool force);
    // The same pull on what a worker read, looking at the disk no more; a
    // read that is no longer current (the file was read or written here
    // since, or the sync folder changed) is dropped: false.
    bool pullFromRead(const FileRead& read, bool force);
    using Pushed = cloudsync::Pushed;
    Pushed pushToICloud(bool force, MainMacChange mainMac);
    // The same push in three steps: planned here, done by a worker
    // (`pushAt`, any thread, touching nothing of an engine), and finished
    // here. Nothing to plan when sync is off or has no file.
    std::optional<PushPlan> planPush(bool force, MainMacChange mainMac);
    static PushDone pushAt(const PushPlan& plan);
    Pushed finishPush(const PushPlan& plan, const PushDone& done);
    // Takes a worker's read of the file as the engine's own while it is
    // still current: false when it is not.
    bool takeRead(const FileRead& read);
    void syncNow();
    // What a full exchange does, from the file as the engine knows it.
    struct Exchange {
        bool push = false;
        bool pull = false;
        quint64 changes = 0; // the engine's count of synced changes when decided
    };
    Exchange exchangeFromKnown();
    // After a full exchange: its time remembered, the local change given
    // up, unless another came while it was made.
    void exchanged(const Exchange& exchange);
    // Whether the twelve hours since the last exchange have passed.
    bool twelveHoursPassed() const;
    // Follows the idle time; true when this idle period's exchange is due.
    bool idleExchangeDue(double idleSeconds);
    void syncIfTwelveHoursPassed();
    // `idleSeconds`: time since the user's last input.
    void syncIfIdle(double idleSeconds);
    // Tells of one changed setting; true when a delayed push is now due
    // (the right-away timing).
    bool settingsChanged(const QString& key);

    // Applies a file's settings (the update from the main computer); false
    // when they cannot be applied and nothing changed.
    bool applyFile(const QVariantMap& file);

    bool applyingSync = false;
    bool updateFromMainWaiting = false;
    // The first change not yet exchanged.
    std::optional<double> localChangeAt;
    bool idleSynced = false;

private:
    bool apply(const QVariantMap& file, const QVariantMap& settings, double stamp);
    void pullFile(const std::optional<QVariantMap>& file, bool force);
    platform::SettingsStore& store() const { return *m_needs.store; }

    std::optional<platform::files::Identity> lookAtFile() const;

    Needs m_needs;
    // What the store's outcomes are told to; gone with the engine.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    std::optional<platform::files::Identity> m_cachedLook;
    std::optional<QVariantMap> m_cached;
    QByteArray m_cachedBytes;
    quint64 m_changes = 0; // synced changes told so far
};

} // namespace cloudsync
