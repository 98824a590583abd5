#pragma once

#include "model/CustomTab.h"
#include "platform/FileIdentity.h"
#include "platform/SettingsStore.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <functional>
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

// The sync rules of one computer, on what its owner hands it: the store, the
// home folder, the chosen cloud folder, the clock and the computer's name.
// Two engines on two stores and one folder are two computers. Main thread.
class SyncEngine {
public:
    struct Needs {
        platform::SettingsStore* store = nullptr;
        QString home;
        std::function<QString()> cloudFolder;
        std::function<double()> now; // seconds since 1970
        std::function<QString()> computerName;
        // After a file replaced the settings: rows, workspaces and the rest follow.
        std::function<void(const std::vector<CustomTab>& rows)> applied;
        // A forced backup; false when it could not be made.
        std::function<bool()> backUp;
        // Keeps a copy of another computer's file that is about to be replaced.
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

    void pullFromICloud(bool force);
    // The same pull on what a worker read, looking at the disk no more; a
    // read that is no longer current (the file was read or written here
    // since, or the sync folder changed) is dropped: false.
    bool pullFromRead(const FileRead& read, bool force);
    enum class Pushed { nothing, wrote, gaveWay };
    Pushed pushToICloud(bool force, MainMacChange mainMac);
    void syncNow();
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
    std::optional<platform::files::Identity> m_cachedLook;
    std::optional<QVariantMap> m_cached;
    QByteArray m_cachedBytes;
};

} // namespace cloudsync
