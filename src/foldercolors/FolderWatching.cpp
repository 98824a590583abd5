#include "foldercolors/FolderColorStore.h"
#include "foldercolors/FolderColorizer.h"
#include "platform/Drives.h"
#include "platform/FileFacts.h"
#include "platform/FolderEntries.h"
#include "platform/FolderIcons.h"
#include "platform/Places.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemWatcher>

// Which drives are mounted, asked at most once a check and only when a
// missing folder lies under a drive root (one of `places`' volume roots).
class DriveState {
public:
    DriveState(platform::Drives& drives, const platform::Places& places)
        : m_drives(drives), m_places(places) {}

    // Whether `path` lies on a drive that is not mounted now (or whose
    // mounting cannot be told): its folder is kept until the drive is back.
    bool onAbsentDrive(const QString& path) {
        const QStringList& roots = m_places.volumeRoots;
        const bool underRoot = std::any_of(roots.begin(), roots.end(), [&](const QString& root) {
            return !root.isEmpty() && root != QLatin1String("/") && path.startsWith(root);
        });
        if (!underRoot)
            return false;
        if (!m_asked) {
            m_asked = true;
            m_volumes = m_drives.mountedVolumes();
        }
        if (!m_volumes)
            return true;
        return std::none_of(m_volumes->begin(), m_volumes->end(), [&](const platform::Volume& v) {
            return v.path != QLatin1String("/") && !v.path.isEmpty() &&
                   (path == v.path || path.startsWith(v.path + u'/'));
        });
    }

private:
    platform::Drives& m_drives;
    const platform::Places& m_places;
    bool m_asked = false;
    std::optional<std::vector<platform::Volume>> m_volumes;
};

namespace {
const QString colorKey = QStringLiteral("color");
const QString sheetKey = QStringLiteral("sheet");
} // namespace

void FolderColorizer::remember(const QString& folder, const QColor& color) {
    QVariantMap store = folderColorStore::read(platform::SettingsStore::of(m_services));
    store.insert(folder,
                 folderColorStore::entry(folderColorStore::colorText(color), hasContents(folder)));
    folderColorStore::write(platform::SettingsStore::of(m_services), store);
    watchFolder(folder);
}

void FolderColorizer::forget(const QString& folder) {
    QVariantMap store = folderColorStore::read(platform::SettingsStore::of(m_services));
    if (store.remove(folder))
        folderColorStore::write(platform::SettingsStore::of(m_services), store);
    stopWatching(folder);
}

// A custom icon, ".directory" and the other dot files are the folder's
// dressing, not its contents: setting or clearing an icon never changes this.
bool FolderColorizer::hasContents(const QString& folder) {
    const auto entries =
        platform::files::folderEntries(folder, {.skipHidden = true, .limit = 2, .examine = false});
    if (!entries)
        return false;
    return std::any_of(entries->begin(), entries->end(), [](const platform::files::FolderEntry& e) {
        return e.name != QLatin1String("Icon\r");
    });
}

// The file managers are not told of a change here: they read the icon again
// when they next show the folder.
void FolderColorizer::resetThenSet(const QString& path, const std::optional<QString>& iconFile) {
    const int generation = ++m_saveCount[path];
    platform::FolderIcons::of(m_services).removeIcon(path);
    if (!iconFile || iconFile->isEmpty())
        return;
    platform::Scheduler::of(m_services)
        .after(resetPause, this, [this, path, generation, file = *iconFile] {
            // A later write to the folder has begun meanwhile: it
            // wins.
            if (m_saveCount.value(path) == generation)
                platform::FolderIcons::of(m_services).setIcon(path, file);
        });
}

void FolderColorizer::startWatching() {
    const QVariantMap store = folderColorStore::read(platform::SettingsStore::of(m_services));
    for (auto it = store.cbegin(); it != store.cend(); ++it)
        if (folderColorStore::isFolderPath(it.key()))
            watchFolder(it.key());
    if (!m_watchTimer.isActive())
        m_watchTimer =
            platform::Scheduler::of(m_services).repeating(3.0, this, [this] { checkAll(); });
}

void FolderColorizer::watchFolder(const QString& path) {
    if (m_watched.contains(path) || !QFileInfo(path).isDir())
        return;
    // A refused watch (no such folder, no watches left) leaves the folder to
    // the timer.
    if (m_watcher->addPath(path))
        m_watched.insert(path);
}

void FolderColorizer::stopWatching(const QString& path) {
    if (m_watched.remove(path))
        m_watcher->removePath(path);
}

void FolderColorizer::checkFolder(const QString& path) {
    QVariantMap store = folderColorStore::read(platform::SettingsStore::of(m_services));
    DriveState drives(platform::Drives::of(m_services), platform::Places::of(m_services));
    if (checkEntry(path, store, drives))
        folderColorStore::write(platform::SettingsStore::of(m_services), store);
}

void FolderColorizer::checkAll() {
    QVariantMap store = folderColorStore::read(platform::SettingsStore::of(m_services));
    DriveState drives(platform::Drives::of(m_services), platform::Places::of(m_services));
    bool changed = false;
    const QStringList paths = store.keys();
    for (const QString& path : paths)
        changed = checkEntry(path, store, drives) || changed;
    // Folders no longer coloured are not looked at again.
    if (m_seen.size() > paths.size())
        m_seen.removeIf([&store](const QHash<QString, SeenFolder>::iterator& it) {
            return !store.contains(it.key());
        });
    if (changed)
        folderColorStore::write(platform::SettingsStore::of(m_services), store);
}

bool FolderColorizer::contentsNow(const QString& path, qint64 modifiedMs, qint64 size) {
    if (const auto seen = m_seen.constFind(path);
        seen != m_seen.cend() && seen->modifiedMs == modifiedMs && seen->size == size)
        return seen->hasContents;
    const bool has = hasContents(path);
    // A time of the last seconds may stay across a change (a file system
    // whose clock ticks every two seconds): such a look is not kept.
    if (QDateTime::currentMSecsSinceEpoch() - modifiedMs > 3000)
        m_seen.insert(path, SeenFolder{modifiedMs, size, has});
    else
        m_seen.remove(path);
    return has;
}

bool FolderColorizer::checkEntry(const QString& path, QVariantMap& store, DriveState& drives) {
    const auto found = store.constFind(path);
    // Keys that name no folder are left as they are, never looked up.
    if (found == store.constEnd() || !folderColorStore::isFolderPath(path))
        return false;
    const auto status = platform::files::status(path);
    if (status && status->isDirectory) {
        const QVariantMap entry = found->toMap();
        const QVariant sheet = entry.value(sheetKey);
        const bool was = sheet.metaType() == QMetaType::fromType<bool>() && sheet.toBool();
        const bool now = contentsNow(path, status->modifiedMs, status->size);
        const QVariant color = entry.value(colorKey);
        if (now == was || color.metaType() != QMetaType::fromType<QString>())
            return false;
        const std::optional<quint32> value = folderColorStore::parseColor(color.toString());
        if (!value)
            return false;
        resetThenSet(path, iconFile(folderColorStore::colorOf(*value), now));
        store.insert(path, folderColorStore::entry(color.toString(), now));
        return true;
    }
    if (drives.onAbsentDrive(path))
        return false;
    store.remove(path);
    stopWatching(path);
    return true;
}
