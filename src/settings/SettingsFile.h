#pragma once

#include "model/CustomTab.h"
#include "platform/SettingsStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

// The settings file: a portable copy of the settings without the keys that
// belong to one computer. Backups are settings files, the sync file is one
// with more keys, and presets share its home-folder rewrite. Every file here
// comes from outside, so reading is bounded and one fault refuses the file
// before anything stored changes.
namespace settingsfile {

inline const QString versionKey = QStringLiteral("QuillomarSettingsVersion");
inline const QString exportedHomeKey = QStringLiteral("exportedHome");
inline const QString exportedDateKey = QStringLiteral("exportedDate");
inline const QString settingsKey = QStringLiteral("settings");
inline const QString syncKey = QStringLiteral("iCloudSync");
// The folder a sync client keeps, chosen on this computer.
inline const QString cloudFolderKey = QStringLiteral("iCloudSyncFolder");

// Only a regular file this large is read.
constexpr qint64 maxFileBytes = 32 * 1024 * 1024;
// A "settings" dictionary with more keys is refused; a longer key is skipped.
constexpr int maxKeys = 10000;
constexpr int maxKeyLength = 1000;

// Whether a key stays on this computer: never written into a file, never
// removed or replaced by one.
bool isMachineSpecific(const QString& key);
// The store's settings without the machine-specific keys.
QVariantMap exportableSettings(const platform::SettingsStore& store);
QVariantMap exportableSettings(QVariantMap values);

// The four-key dictionary and its XML bytes; nothing (and `error`) when a
// value cannot be written.
QVariantMap settingsFileDictionary(const platform::SettingsStore& store, const QString& home,
                                   const QDateTime& now);
// The same from all of a store's values, as any thread may hold them.
QVariantMap settingsFileDictionary(QVariantMap values, const QString& home, const QDateTime& now);
std::optional<QByteArray> encodeXml(const QVariantMap& dictionary, QString* error = nullptr);

// A property-list file whose top level is a dictionary: only a regular file of
// at most maxFileBytes, in either format. Nothing (and `error`) otherwise.
std::optional<QVariantMap> readPlist(const QString& path, QString* error = nullptr);
std::optional<QVariantMap> parsePlist(const QByteArray& bytes, QString* error = nullptr);

// The "settings" of a settings file: nothing when the dictionary is none
// (no version key, or "settings" no dictionary, or too many keys). Keys that
// are empty, too long or hold control characters are left out.
std::optional<QVariantMap> fileSettings(const QVariantMap& file);

// A writer's home folder as the rewrite takes it: an absolute path other
// than "/", without control characters; anything else counts as none.
std::optional<QString> usableHome(const QVariant& value);
// One row entry moved from the writer's home `from` to `to`: only paths
// under `from` change; addresses, separators, groups and `from` itself stay.
QString movedEntry(const QString& entry, const QString& from, const QString& to);

// Whether the row list and workspace list a dictionary holds (when it holds
// them) can be read; a list that cannot would wipe the user's rows.
bool rowsReadable(const QVariantMap& values);
// Rewrites the paths of the rows and workspaces held in `values` from the
// writer's home to `to`; lists that do not decode stay as they are.
void movePresetPaths(QVariantMap& values, const std::optional<QString>& from, const QString& to);

struct Applied {
    std::vector<CustomTab> rows; // the rows the file brought, after the rewrite
};
// A file's settings made ready to replace a store's, on any thread: the
// lists checked, a newer version's settings narrowed to what this one knows,
// the rows and workspaces moved from the writer's home to `home`. Nothing
// (and `error`) when the rows or workspaces cannot be read.
struct Prepared {
    QVariantMap settings;
    // Settings the file gives in a form this version does not take: this
    // computer's stay.
    QStringList keepCurrent;
    std::vector<CustomTab> rows; // the rows the file brought, after the rewrite
};
std::optional<Prepared> prepareSettings(const QVariantMap& file, const QVariantMap& settings,
                                        const QString& home, QString* error = nullptr);
// Replaces the store's exportable settings with prepared ones in one change,
// without waiting for the writer: what the store held before, to go back to
// should the write fail. Nothing (and `error`) when the store refused them;
// it then holds what it held (`notSaved` is set when the file must not be
// written).
std::optional<QVariantMap> replaceSettings(platform::SettingsStore& store, const Prepared& prepared,
                                           QString* error = nullptr, bool* notSaved = nullptr);
// Replaces the store's exportable settings with a file's in one write: every
// key that is not machine-specific goes, the file's take their place, and
// this computer's "iCloudSync" stays. Nothing changes (and `error` says why)
// when the file's rows or workspaces cannot be read or the store cannot be
// written (the store then holds again what it held, and `notSaved` is set). Inside a batch of the
// store the write waits for the batch: its finish() tells.
std::optional<Applied> applySettings(platform::SettingsStore& store, const QVariantMap& file,
                                     const QVariantMap& settings, const QString& home,
                                     QString* error = nullptr, bool* notSaved = nullptr);

// The items of rows that name files or folders (not addresses, separators or
// groups), in order, duplicates kept.
QStringList itemPaths(const std::vector<CustomTab>& rows);

} // namespace settingsfile
