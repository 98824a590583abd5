#pragma once

#include "platform/FileIdentity.h"
#include "platform/SettingsStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

// Presets: named snapshots of how the panel looks and behaves, optionally
// with the rows and workspaces, kept as property-list files in the Presets
// folder.
namespace presets {

inline const QString presetExtension = QStringLiteral("quillomarpreset");
inline const QString versionKey = QStringLiteral("QuillomarPresetVersion");
inline const QString nameKey = QStringLiteral("name");
inline const QString savedDateKey = QStringLiteral("savedDate");
inline const QString includesRowsKey = QStringLiteral("includesRows");
inline const QString rowsKey = QStringLiteral("rows");

const QStringList& presetSettingKeys();
const QStringList& presetRowKeys();

// Whether a dictionary read from a file is a preset.
bool isPreset(const QVariantMap& file);
// The name a preset shows: its "name" when that is a usable text, else the
// file's name without its extension. Names are one line of at most 200 bytes.
QString presetName(const QVariantMap& file, const QString& path);
// The name of the preset in a file, read from it.
QString presetName(const QString& path);
bool presetIncludesRows(const QVariantMap& file);

// A preset file as read from disk (any thread), for what is asked about it.
struct Read {
    std::optional<QVariantMap> file; // nothing when it cannot be read
    QString name;                    // as the preset shows it
    bool withRows = false;
    // A preset that can be used: one whose rows cannot be read is not.
    bool usable = false;
};
Read readFile(const QString& path);

// A file name for a preset's name: "/" and ":" become "-", control
// characters go, blanks are trimmed, no leading dot, at most 200 bytes;
// "Preset" when nothing is left.
QString safeFileName(const QString& name);
// A name as the user typed it, cleaned to one line.
QString cleanName(const QString& name);

// The presets in the folder, in the file manager's order.
QStringList presetFiles(const QString& folder);
// A preset as the presets menu shows it.
struct Listed {
    QString path;
    QString name;
    bool withRows = false;
    // The file as it was when read; nothing when it could not be looked at.
    std::optional<platform::files::Identity> identity;
    // Whether the menu shows it alike.
    bool sameShown(const Listed& other) const {
        return path == other.path && name == other.name && withRows == other.withRows;
    }
};
// The presets in `folder` as the menu shows them, in the folder's order; a
// file that still looks as it did in `before` is not read again. Any thread.
std::vector<Listed> listFolder(const QString& folder, const std::vector<Listed>& before);

// Where a preset of `name` goes in `folder`: its safe name, then "name 2",
// "name 3" … while taken by another file than `source`.
QString targetFor(const QString& folder, const QString& name, const QString& source);

// A preset of the store's current settings (and rows, when asked).
QVariantMap currentPresetFile(const platform::SettingsStore& store, const QString& name,
                              bool includeRows, const QString& home, const QDateTime& now);
// Writes a preset whole; false (and `error`) when it cannot.
bool writePreset(const QVariantMap& preset, const QString& path, QString* error = nullptr);

// Puts a preset's settings (and rows, when it carries them) in the store in
// one change, without waiting for the writer; a key the preset lacks goes
// back to its default. It gives: what the store held before (to
// go back to should the write fail) and whether every value was taken; nothing
// (and `error`) when the preset is refused or the file must not be written
// (`notSaved`; the store then holds what it held).
struct Put {
    QVariantMap before;
    bool whole = true;
};
std::optional<Put> putInStore(platform::SettingsStore& store, const QVariantMap& preset,
                              const QString& home, QString* error = nullptr,
                              bool* notSaved = nullptr);
// The same, waiting for the writer: false when anything was refused; nothing
// stays applied when the store cannot be written (`notSaved` is then set).
bool applyToStore(platform::SettingsStore& store, const QVariantMap& preset, const QString& home,
                  QString* error = nullptr, bool* notSaved = nullptr);

} // namespace presets
