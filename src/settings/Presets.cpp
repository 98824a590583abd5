/*
 * Turns part of the settings store into preset files and puts such files back. On the way out,
 * currentPresetFile copies the listed keys into a map and writePreset saves it as XML. On the way
 * in, readFile judges the file, and putInStore replaces the same keys in one batch and returns the
 * earlier values, so that a failed save can be undone. Both directions share the key lists, so a
 * key missing from a preset is removed from the store when it is applied. The remaining functions
 * settle names, find free file names and list the folder, reusing earlier entries for unchanged
 * files.
 */
#include "settings/Presets.h"

#include "platform/FileFacts.h"
#include "settings/KnownSettings.h"
#include "settings/SettingsFile.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace presets {

namespace {

// Counted in UTF-8 bytes, not characters: 200 plain letters fit, but only 100 of "é". The
// extension and a number added by targetFor come on top.
constexpr int maxNameBytes = 200;

// Covers the control ranges on both sides of plain ASCII and Unicode's two separators. The bounds
// matter: 0x20, the space, and 0xa0 are not included, 0x7f is.
bool isControl(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) ||
           c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Cut to whole characters within the byte limit.
QString withinBytes(QString text) {
    // Every character takes at least one byte.
    if (text.size() > maxNameBytes)
        text.truncate(text.at(maxNameBytes - 1).isHighSurrogate() ? maxNameBytes - 1
                                                                  : maxNameBytes);
    // Takes one character at a time off the end, both halves of a surrogate pair together. With 51
    // emoji of four bytes each, the text has 204 bytes, and one step brings it to 200.
    while (text.toUtf8().size() > maxNameBytes) {
        qsizetype cut = text.size() - 1;
        if (cut > 0 && text.at(cut).isLowSurrogate())
            --cut;
        text.truncate(cut);
    }
    return text;
}

} // namespace

// These keys are both saved and replaced. Adding one here means that applying a preset saved
// without it removes that setting from the store.
const QStringList& presetSettingKeys() {
    static const QStringList keys{
        QStringLiteral("glassStyle"),
        QStringLiteral("frostedColorIntensity"),
        QStringLiteral("liquidColorIntensity"),
        QStringLiteral("individualRowCards"),
        QStringLiteral("solidCards"),
        QStringLiteral("rowHeightStyle"),
        QStringLiteral("rowSize"),
        QStringLiteral("jugglerAnimation"),
        QStringLiteral("iconSize"),
        QStringLiteral("iconSpacing"),
        QStringLiteral("pillTextPoints"),
        QStringLiteral("pillTextSize"),
        QStringLiteral("sidebarSide"),
        QStringLiteral("sidebarLastSide"),
        QStringLiteral("sidebarIconsAcross"),
        QStringLiteral("sidebarIconSize"),
        QStringLiteral("sidebarIconSpacing"),
        QStringLiteral("sidebarPillPoints"),
        QStringLiteral("sidebarStaysOpen"),
        QStringLiteral("switcherHotkey"),
        QStringLiteral("sidebarHotkey"),
        QStringLiteral("showWorkspacePills"),
        QStringLiteral("workspacePillPosition"),
        QStringLiteral("showRunningAppsRow"),
        QStringLiteral("runningAppsColor"),
        QStringLiteral("runningAppsName"),
        QStringLiteral("runningAppsShrunk"),
        QStringLiteral("showFrequentRow"),
        QStringLiteral("frequentRowColor"),
        QStringLiteral("showRunningDots"),
        QStringLiteral("showAppBadges"),
        QStringLiteral("previewMediaOnHover"),
        QStringLiteral("openOnMouseScreen"),
        QStringLiteral("openOnMenuBarDoubleClick"),
        QStringLiteral("stayOpenApps"),
        QStringLiteral("showMenuBarIcon"),
        QStringLiteral("smartFeatures"),
        QStringLiteral("smartRow"),
        QStringLiteral("smartRowColor"),
        QStringLiteral("smartSearch"),
        QStringLiteral("opensTogether"),
        QStringLiteral("voiceCommands"),
        QStringLiteral("quillomarAI"),
        QStringLiteral("searchWithoutSpotlight"),
        QStringLiteral("hideSystemFilesInSearch"),
    };
    return keys;
}

// Used only for presets with rows; without them these keys are neither saved nor touched when
// applying.
const QStringList& presetRowKeys() {
    static const QStringList keys{
        QStringLiteral("customTabs"),        QStringLiteral("runningAppsPosition"),
        QStringLiteral("runningAppsPairID"), QStringLiteral("runningAppsHidden"),
        QStringLiteral("workspaces"),        QStringLiteral("activeWorkspace"),
        QStringLiteral("wideWorkspaceID"),   QStringLiteral("sidebarWorkspaceID"),
    };
    return keys;
}

// A name is not required, since presetName can fall back to the file's, and the version only has
// to be present: a higher one is still a preset.
bool isPreset(const QVariantMap& file) {
    return file.contains(versionKey) &&
           file.value(settingsfile::settingsKey).typeId() == QMetaType::QVariantMap;
}

// Control characters become spaces first, because simplified only deals with white space and would
// leave the others in. It then joins the runs, so "Studio", two line breaks and "Look" give
// "Studio Look". The result can be empty, which callers have to handle.
QString cleanName(const QString& name) {
    QString clean;
    clean.reserve(name.size());
    for (QChar c : name)
        clean.append(isControl(c) ? QChar(u' ') : c);
    return withinBytes(clean.simplified());
}

// A stored name counts only if it is text and something remains after cleaning. Otherwise the file
// name without its last extension is used, so "a.b" stays whole.
QString presetName(const QVariantMap& file, const QString& path) {
    const QVariant name = file.value(nameKey);
    if (name.typeId() == QMetaType::QString) {
        const QString clean = cleanName(name.toString());
        if (!clean.isEmpty())
            return clean;
    }
    return cleanName(QFileInfo(path).completeBaseName());
}

QString presetName(const QString& path) {
    const auto file = settingsfile::readPlist(path);
    return presetName(file.value_or(QVariantMap{}), path);
}

// Both the flag and the rows must be there in the right type; a file with just one of them is
// treated as settings only.
bool presetIncludesRows(const QVariantMap& file) {
    const QVariant includes = file.value(includesRowsKey);
    return includes.typeId() == QMetaType::Bool && includes.toBool() &&
           file.value(rowsKey).typeId() == QMetaType::QVariantMap;
}

// Gathers all that the alerts need in one read. The name is filled in even for a file that cannot
// be read.
Read readFile(const QString& path) {
    Read read;
    read.file = settingsfile::readPlist(path);
    read.name = presetName(read.file.value_or(QVariantMap{}), path);
    read.withRows = read.file && presetIncludesRows(*read.file);
    // Rows are tested already here, so that an unreadable preset is refused before the user is
    // asked and a backup is made.
    read.usable = read.file && isPreset(*read.file) &&
                  (!read.withRows || settingsfile::rowsReadable(read.file->value(rowsKey).toMap()));
    return read;
}

// The order counts. Separators are replaced first, then leading dots go, so that the file is not
// hidden: "../A:B" becomes "..-A-B" and then "-A-B". Trimming again afterwards removes a space
// that stood behind the dots. A name made of dots alone ends up as "Preset".
QString safeFileName(const QString& name) {
    QString safe = cleanName(name);
    safe.replace(u'/', u'-').replace(u':', u'-');
    safe = safe.trimmed();
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    safe = withinBytes(safe.trimmed());
    return safe.isEmpty() ? QStringLiteral("Preset") : safe;
}

std::vector<Listed> listFolder(const QString& folder, const std::vector<Listed>& before) {
    std::vector<Listed> listed;
    for (const QString& path : presetFiles(folder)) {
        const auto identity = platform::files::identity(path);
        const auto known = std::find_if(before.begin(), before.end(), [&](const Listed& was) {
            return was.path == path && was.identity;
        });
        // An entry is reused only if both identities are known and equal. The search above skipped
        // entries without one, so the dereference is valid; a file whose identity cannot be found
        // is read each time.
        if (identity && known != before.end() && *known->identity == *identity) {
            listed.push_back(*known);
            continue;
        }
        const auto file = settingsfile::readPlist(path);
        Listed shown;
        shown.path = path;
        shown.name = presetName(file.value_or(QVariantMap{}), path);
        shown.withRows = file && presetIncludesRows(*file);
        shown.identity = identity;
        listed.push_back(std::move(shown));
    }
    return listed;
}

QStringList presetFiles(const QString& folder) {
    const QDir dir(folder);
    QStringList files;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (QFileInfo(name).suffix().toLower() == presetExtension)
            files << name;
    // The file manager's order whatever the run's locale: numbers by value.
    QCollator order(QLocale(QLocale::English, QLocale::UnitedStates));
    // Puts "Look 2" before "Look 10", which plain text order would turn round.
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(files.begin(), files.end(),
              [&](const QString& a, const QString& b) { return order.compare(a, b) < 0; });
    for (QString& name : files)
        name = dir.filePath(name);
    return files;
}

// Gives the first free path: "Look", then "Look 2", "Look 3" and so on. The source's own path
// counts as free, so a preset already in place is not numbered.
QString targetFor(const QString& folder, const QString& name, const QString& source) {
    const QString base = safeFileName(name);
    const QString sourceClean = QFileInfo(source).absoluteFilePath();
    QString target = QDir(folder).filePath(base + u'.' + presetExtension);
    for (int n = 2;
         QFileInfo::exists(target) && QFileInfo(target).absoluteFilePath() != sourceClean; ++n)
        target = QDir(folder).filePath(base + u' ' + QString::number(n) + u'.' + presetExtension);
    return target;
}

QVariantMap currentPresetFile(const platform::SettingsStore& store, const QString& name,
                              bool includeRows, const QString& home, const QDateTime& now) {
    // Keys the store has no value for are left out rather than saved as empty; putInStore reads
    // their absence as "remove".
    const auto pick = [&](const QStringList& keys) {
        QVariantMap values;
        for (const QString& key : keys)
            if (const auto value = store.object(key))
                values.insert(key, *value);
        return values;
    };
    // The home folder is saved so that paths in the rows can be moved to another user's home when
    // the preset is applied.
    QVariantMap preset{
        {versionKey, qint64(1)},
        {nameKey, name},
        {settingsfile::exportedHomeKey, home},
        {savedDateKey, now.toUTC()},
        {includesRowsKey, includeRows},
        {settingsfile::settingsKey, pick(presetSettingKeys())},
    };
    if (includeRows)
        preset.insert(rowsKey, pick(presetRowKeys()));
    return preset;
}

bool writePreset(const QVariantMap& preset, const QString& path, QString* error) {
    const auto bytes = settingsfile::encodeXml(preset, error);
    return bytes && platform::files::saveWhole(path, *bytes, true, error);
}

// Returns no value in two cases: unreadable rows, found before the store is touched, and a batch
// that could not be finished, marked by `notSaved`. Otherwise the caller gets the earlier values
// and has to see to the write to disk itself.
std::optional<Put> putInStore(platform::SettingsStore& store, const QVariantMap& preset,
                              const QString& home, QString* error, bool* notSaved) {
    const QVariantMap settings = preset.value(settingsfile::settingsKey).toMap();
    const bool withRows = presetIncludesRows(preset);
    QVariantMap rows = withRows ? preset.value(rowsKey).toMap() : QVariantMap{};
    if (withRows && !settingsfile::rowsReadable(rows)) {
        if (error)
            *error = QStringLiteral("its rows or workspaces cannot be read");
        return std::nullopt;
    }
    if (withRows)
        settingsfile::movePresetPaths(
            rows, settingsfile::usableHome(preset.value(settingsfile::exportedHomeKey)), home);
    // A newer version's preset: a setting it gives in a form this version
    // does not read leaves this computer's as it is.
    const bool newer = settingsfile::fromNewerVersion(preset.value(versionKey));
    Put put;
    // Has to be taken before the first change, as it is what the store is put back to.
    put.before = store.values();
    platform::SettingsStore::Batch batch(store);
    // A missing key is removed, and a newer version's value of an unread type is passed over. In
    // the two assignments the store call stands before `put.whole`, so it still runs after an
    // earlier key has failed.
    const auto take = [&](const QStringList& keys, const QVariantMap& from) {
        for (const QString& key : keys) {
            const auto it = from.constFind(key);
            if (it == from.cend())
                put.whole = store.remove(key) && put.whole;
            else if (!newer || settingsfile::isWellTyped(key, *it))
                put.whole = store.set(key, *it) && put.whole;
        }
    };
    take(presetSettingKeys(), settings);
    if (withRows)
        take(presetRowKeys(), rows);
    if (!batch.finish()) {
        // The file must not be written: nothing stays applied.
        if (error)
            *error = store.lastError();
        if (notSaved)
            *notSaved = true;
        store.replaceAll(put.before);
        return std::nullopt;
    }
    if (!put.whole && error)
        *error = store.lastError();
    return put;
}

// The version that waits: it flushes before returning, where SettingsPart::usePreset uses
// putInStore and is told later.
bool applyToStore(platform::SettingsStore& store, const QVariantMap& preset, const QString& home,
                  QString* error, bool* notSaved) {
    const auto put = putInStore(store, preset, home, error, notSaved);
    if (!put)
        return false;
    if (!store.flush()) {
        // Not saved is not applied: the settings go back to what the file
        // on disk still holds.
        if (error)
            *error = store.lastError();
        if (notSaved)
            *notSaved = true;
        store.replaceAll(put->before);
        return false;
    }
    return put->whole;
}

} // namespace presets
