#include "settings/SettingsFile.h"

#include "model/TileKinds.h"
#include "platform/FileFacts.h"
#include "platform/plist/Plist.h"
#include "settings/KnownSettings.h"
#include "workspaces/WorkspaceStore.h"

#include <QDir>
#include <algorithm>

namespace settingsfile {

namespace {

bool hasControlCharacter(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0);
    });
}

// Keys that point the program somewhere or record this computer's own state:
// a file from elsewhere must never carry them.
const QStringList& machineKeys() {
    static const QStringList keys{
        QStringLiteral("loginItemSetUp"),
        QStringLiteral("loginItemPath"),
        QStringLiteral("iCloudSyncLastApplied"),
        QStringLiteral("iCloudSyncMachine"),
        QStringLiteral("iCloudSyncKnownMainMac"),
        QStringLiteral("iconRefreshedForBuild"),
        QStringLiteral("frequentlyUsedCounts"),
        QStringLiteral("smartUsageLog"),
        QStringLiteral("iCloudSyncLastExchange"),
        QStringLiteral("iCloudSyncTiming"),
        QStringLiteral("recentFilesLog"),
        QStringLiteral("lastUpdateCheck"),
        // What the setup found and asked on this computer.
        QStringLiteral("setupShownForBuild"),
        QStringLiteral("setupResumeAfterRelaunch"),
        QStringLiteral("accessibilityWorkedBefore"),
        QStringLiteral("setupFilesAsked"),
        // Where searches and requests go, the setup's progress, what could
        // not be read here, and the synced folder of this computer.
        QStringLiteral("webSearchEndpoint"),
        QStringLiteral("aiServerURL"),
        // The model another computer's server has, and whether typed text may
        // leave this one: a server here may have neither.
        QStringLiteral("aiModel"),
        QStringLiteral("aiAllowRemoteServer"),
        QStringLiteral("customTabsUnreadable"),
        QStringLiteral("workspacesUnreadable"),
        cloudFolderKey,
    };
    return keys;
}

// Rewrites every entry of every row.
void moveRows(std::vector<CustomTab>& rows, const QString& from, const QString& to) {
    for (CustomTab& row : rows)
        for (QString& entry : row.paths)
            entry = movedEntry(entry, from, to);
}

std::optional<QByteArray> movedTabs(const QVariant& value, const QString& from, const QString& to) {
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    auto rows = CustomTab::decodeList(value.toByteArray());
    if (!rows)
        return std::nullopt;
    moveRows(*rows, from, to);
    return CustomTab::encodeList(*rows);
}

std::optional<QByteArray> movedWorkspaces(const QVariant& value, const QString& from,
                                          const QString& to) {
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    auto workspaces = WorkspaceStore::decode(value.toByteArray());
    if (!workspaces)
        return std::nullopt;
    for (Workspace& workspace : *workspaces)
        moveRows(workspace.tabs, from, to);
    return WorkspaceStore::encode(*workspaces);
}

} // namespace

bool isMachineSpecific(const QString& key) {
    if (machineKeys().contains(key))
        return true;
    return key.startsWith(QLatin1String("NS")) || key.startsWith(QLatin1String("Apple")) ||
           key.startsWith(QLatin1String("com.apple"));
}

QVariantMap exportableSettings(const platform::SettingsStore& store) {
    return exportableSettings(store.values());
}

QVariantMap exportableSettings(QVariantMap values) {
    for (auto it = values.begin(); it != values.end();)
        it = isMachineSpecific(it.key()) ? values.erase(it) : std::next(it);
    return values;
}

QVariantMap settingsFileDictionary(const platform::SettingsStore& store, const QString& home,
                                   const QDateTime& now) {
    return settingsFileDictionary(store.values(), home, now);
}

QVariantMap settingsFileDictionary(QVariantMap values, const QString& home, const QDateTime& now) {
    return {
        {versionKey, qint64(1)},
        {exportedHomeKey, home},
        {exportedDateKey, now.toUTC()},
        {settingsKey, exportableSettings(std::move(values))},
    };
}

std::optional<QByteArray> encodeXml(const QVariantMap& dictionary, QString* error) {
    return platform::plist::encode(dictionary, platform::plist::Format::Xml, error);
}

std::optional<QVariantMap> parsePlist(const QByteArray& bytes, QString* error) {
    platform::plist::ParseOptions options;
    options.maxBytes = maxFileBytes;
    options.maxExpandedBytes = 2 * maxFileBytes;
    const auto parsed = platform::plist::parse(bytes, options);
    if (!parsed.value) {
        if (error)
            *error = parsed.error;
        return std::nullopt;
    }
    if (parsed.value->typeId() != QMetaType::QVariantMap) {
        if (error)
            *error = QStringLiteral("its top level is not a dictionary");
        return std::nullopt;
    }
    return parsed.value->toMap();
}

std::optional<QVariantMap> readPlist(const QString& path, QString* error) {
    // Opened without waiting: a pipe, a device, a folder or a looping link
    // under the name is refused at once.
    const auto file = platform::files::readPlainFile(path, maxFileBytes, error);
    if (!file)
        return std::nullopt;
    if (file->truncated) {
        if (error)
            *error = QStringLiteral("the file is larger than %1 bytes").arg(maxFileBytes);
        return std::nullopt;
    }
    return parsePlist(file->bytes, error);
}

std::optional<QVariantMap> fileSettings(const QVariantMap& file) {
    if (!file.contains(versionKey))
        return std::nullopt;
    const QVariant settings = file.value(settingsKey);
    if (settings.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    QVariantMap values = settings.toMap();
    if (values.size() > maxKeys)
        return std::nullopt;
    for (auto it = values.begin(); it != values.end();) {
        const QString& key = it.key();
        const bool usable =
            !key.isEmpty() && key.size() <= maxKeyLength && !hasControlCharacter(key);
        it = usable ? std::next(it) : values.erase(it);
    }
    return values;
}

std::optional<QString> usableHome(const QVariant& value) {
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString home = value.toString();
    if (home.isEmpty() || hasControlCharacter(home) || !home.startsWith(u'/'))
        return std::nullopt;
    const QString clean = QDir::cleanPath(home);
    if (clean == QLatin1String("/"))
        return std::nullopt;
    return clean;
}

QString movedEntry(const QString& entry, const QString& from, const QString& to) {
    // Asked of every entry of every row: the cheap test of the folder first.
    if (from.isEmpty() || entry.size() <= from.size() || entry[from.size()] != u'/' ||
        !entry.startsWith(from))
        return entry;
    if (tiles::isWebLinkEntry(entry) || tiles::isSeparatorEntry(entry) ||
        tiles::isGroupEntry(entry))
        return entry;
    return to + entry.mid(from.size());
}

bool rowsReadable(const QVariantMap& values) {
    if (const auto it = values.constFind(QStringLiteral("customTabs")); it != values.cend())
        if (it->typeId() != QMetaType::QByteArray || !CustomTab::decodeList(it->toByteArray()))
            return false;
    if (const auto it = values.constFind(WorkspaceStore::key); it != values.cend())
        if (it->typeId() != QMetaType::QByteArray || !WorkspaceStore::decode(it->toByteArray()))
            return false;
    return true;
}

void movePresetPaths(QVariantMap& values, const std::optional<QString>& from, const QString& to) {
    if (!from || *from == to)
        return;
    const QString tabsKey = QStringLiteral("customTabs");
    if (const auto moved = movedTabs(values.value(tabsKey), *from, to))
        values.insert(tabsKey, *moved);
    if (const auto moved = movedWorkspaces(values.value(WorkspaceStore::key), *from, to))
        values.insert(WorkspaceStore::key, *moved);
}

std::optional<Prepared> prepareSettings(const QVariantMap& file, const QVariantMap& settings,
                                        const QString& home, QString* error) {
    // Each list is decoded once, to check it, to rewrite it and to apply it.
    const QString tabsKey = QStringLiteral("customTabs");
    std::optional<std::vector<CustomTab>> rows;
    std::optional<std::vector<Workspace>> workspaces;
    bool readable = true;
    if (const auto it = settings.constFind(tabsKey); it != settings.cend())
        readable = it->typeId() == QMetaType::QByteArray &&
                   (rows = CustomTab::decodeList(it->toByteArray())).has_value();
    if (const auto it = settings.constFind(WorkspaceStore::key); readable && it != settings.cend())
        readable = it->typeId() == QMetaType::QByteArray &&
                   (workspaces = WorkspaceStore::decode(it->toByteArray())).has_value();
    if (!readable) {
        if (error)
            *error = QStringLiteral("its rows or workspaces cannot be read");
        return std::nullopt;
    }
    // A newer version's file gives only what this version knows, each of
    // its own type; a known setting it gives in another form stays as it is.
    Prepared prepared;
    prepared.settings = fromNewerVersion(file.value(versionKey))
                            ? knownSettings(settings, &prepared.keepCurrent)
                            : settings;
    QVariantMap& copy = prepared.settings;
    for (const QString& key : std::as_const(prepared.keepCurrent))
        copy.remove(key);
    // The lists the copy holds, when they are not those decoded above.
    if (copy.value(tabsKey) != settings.value(tabsKey)) {
        const auto it = copy.constFind(tabsKey);
        rows = it != copy.cend() ? CustomTab::decodeList(it->toByteArray()) : std::nullopt;
    }
    if (const QVariant held = copy.value(WorkspaceStore::key);
        held != settings.value(WorkspaceStore::key))
        workspaces = held.typeId() == QMetaType::QByteArray
                         ? WorkspaceStore::decode(held.toByteArray())
                         : std::nullopt;
    if (rows)
        prepared.rows = std::move(*rows);
    const auto from = usableHome(file.value(exportedHomeKey));
    if (from && *from != home) {
        moveRows(prepared.rows, *from, home);
        copy.insert(tabsKey, CustomTab::encodeList(prepared.rows));
        if (workspaces) {
            for (Workspace& workspace : *workspaces)
                moveRows(workspace.tabs, *from, home);
            copy.insert(WorkspaceStore::key, WorkspaceStore::encode(*workspaces));
        }
    }
    return prepared;
}

std::optional<QVariantMap> replaceSettings(platform::SettingsStore& store, const Prepared& prepared,
                                           QString* error, bool* notSaved) {
    const QVariantMap current = store.values();
    // This computer's own keys stay, and so does whether it syncs: a file
    // never switches sync on or off; nor do the settings it gives in a form
    // this version does not take.
    QVariantMap next;
    for (auto it = current.cbegin(); it != current.cend(); ++it)
        if (isMachineSpecific(it.key()) || it.key() == syncKey ||
            prepared.keepCurrent.contains(it.key()))
            next.insert(it.key(), it.value());
    for (auto it = prepared.settings.cbegin(); it != prepared.settings.cend(); ++it)
        if (!isMachineSpecific(it.key()) && it.key() != syncKey)
            next.insert(it.key(), it.value());
    if (!platform::plist::canonical(next, error))
        return std::nullopt;
    if (!store.replaceAll(next)) {
        // Not saved is not applied: the settings go back to what the file
        // on disk still holds, and the caller says so.
        if (error)
            *error = store.lastError();
        if (notSaved)
            *notSaved = true;
        store.replaceAll(current);
        return std::nullopt;
    }
    return current;
}

std::optional<Applied> applySettings(platform::SettingsStore& store, const QVariantMap& file,
                                     const QVariantMap& settings, const QString& home,
                                     QString* error, bool* notSaved) {
    auto prepared = prepareSettings(file, settings, home, error);
    if (!prepared)
        return std::nullopt;
    const auto before = replaceSettings(store, *prepared, error, notSaved);
    if (!before)
        return std::nullopt;
    // Applying waits for the writer: a file that could not be saved must not
    // stay applied in memory.
    if (!store.flush()) {
        if (error)
            *error = store.lastError();
        if (notSaved)
            *notSaved = true;
        store.replaceAll(*before);
        return std::nullopt;
    }
    return Applied{std::move(prepared->rows)};
}

QStringList itemPaths(const std::vector<CustomTab>& rows) {
    QStringList items;
    for (const CustomTab& row : rows)
        for (const QString& entry : row.paths)
            if (!tiles::isSeparatorEntry(entry) && !tiles::isGroupEntry(entry) &&
                !tiles::isWebLinkEntry(entry))
                items << entry;
    return items;
}

} // namespace settingsfile
