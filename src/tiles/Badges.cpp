#include "platform/FolderEntries.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/Workers.h"
#include "tiles/DockBadges.h"
#include "tiles/TilesPart.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <cmath>

namespace {

// Hands `fn` from a background thread to the main thread.
void onMainThread(std::function<void()> fn) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

double wallClock() {
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The stored moment since which cloud files count, when it is a number.
std::optional<double> seenAt(const platform::SettingsStore& store) {
    static const platform::Preference<double> seen{TilesPart::iCloudSeenKey, 0};
    return seen.stored(store);
}

// The badge text of a count of new files.
std::optional<QString> countText(int count) {
    if (count < 1)
        return std::nullopt;
    if (count < 100)
        return QString::number(count);
    return QStringLiteral("99+");
}

// Whether a stored row holds the Trash. Each tick may ask, so only entries
// whose end could name it (its last folder's name, or "." or "..") are
// cleaned and compared.
bool holdsTrash(const platform::Places& places, const std::vector<CustomTab>& tabs) {
    const QString last = QDir::cleanPath(places.trashFolder).section(u'/', -1);
    if (last.isEmpty())
        return false;
    for (const CustomTab& tab : tabs)
        for (const QString& entry : tab.paths) {
            QStringView end(entry);
            while (end.endsWith(u'/'))
                end.chop(1);
            if ((end.endsWith(last) || end.endsWith(u'.')) && tiles::isTrashFolder(places, entry))
                return true;
        }
    return false;
}

} // namespace

void TilesPart::runOnPool(std::function<void()> work) {
    platform::startOnWorkers(std::move(work));
}

bool TilesPart::showsBadges(const platform::Services& services) {
    static const platform::Preference<bool> showBadges{showBadgesKey, true};
    return showBadges.value(platform::SettingsStore::of(services));
}

void TilesPart::startBadgeUpdates() {
    if (!showsBadges(m_services))
        return;
    refreshBadges();
    badgeTimer.cancel();
    badgeTimer = platform::Scheduler::of(m_services)
                     .repeating(m_needs.panelPinnedOpen() ? pinnedBadgeInterval : badgeInterval,
                                m_needs.owner(), [this] { refreshBadges(); });
}

void TilesPart::stopBadgeUpdates() {
    badgeTimer.cancel();
    badgeTimer = {};
}

void TilesPart::refreshBadges() {
    refreshTrashState();
    refreshICloudBadge(false);
    const quint64 read = ++dockReadsStarted;
    QPointer<QObject> alive(m_needs.owner());
    // The source is taken here: the services record is the main thread's.
    platform::BadgeSource* source = &platform::BadgeSource::of(m_services);
    runBadgeWork([alive, self = this, read, source] {
        QHash<QString, QString> map = DockBadges::read(*source);
        onMainThread([alive, self, read, map = std::move(map)] {
            // Reads overlap when the dock is slow; only a newer answer than
            // the one taken may replace it.
            if (!alive || read <= self->dockReadTaken)
                return;
            self->dockReadTaken = read;
            if (map == self->badges)
                return;
            self->badges = map;
            self->applyBadges();
            self->m_needs.redrawRows();
        });
    });
}

void TilesPart::applyBadges() {
    const bool shown = showsBadges(m_services);
    const platform::Places& places = platform::Places::of(m_services);
    for (SwitcherRow& row : m_needs.shownRowsToChange()) {
        for (SwitcherItem& item : row.items) {
            if (!item.filePath.isEmpty() && tiles::isICloudDrive(places, item.filePath)) {
                item.badge = shown ? iCloudBadge : std::nullopt;
                continue;
            }
            // Without any badge known only the cloud folder's can show: no
            // tile needs its key, which is most of a rebuild after an edit.
            if (badges.isEmpty()) {
                item.badge.reset();
                continue;
            }
            std::optional<QString> key;
            if (item.runningApp)
                key = runningAppPath(*item.runningApp);
            else if (item.pinnedPath && !tiles::isWebLinkEntry(*item.pinnedPath) &&
                     tiles::isAppBundle(*item.pinnedPath))
                key = QDir::cleanPath(*item.pinnedPath);
            if (!key)
                continue;
            auto found = badges.constFind(*key);
            if (found == badges.constEnd())
                found = badges.constFind(DockBadges::titlePrefix + item.name);
            item.badge = found == badges.constEnd() ? std::nullopt : std::optional<QString>(*found);
        }
    }
}

void TilesPart::refreshTrashState() {
    if (checkingTrash)
        return;
    const double now = platform::Scheduler::of(m_services).now();
    if (lastTrashCheck && now - *lastTrashCheck <= trashCheckInterval)
        return;
    if (!holdsTrash(platform::Places::of(m_services), m_rows.storedRows()))
        return;
    checkingTrash = true;
    lastTrashCheck = now;
    // The Trash is looked at directly: no other program is asked, so
    // nothing can keep the answer from coming.
    const QString trash = platform::Places::of(m_services).trashFolder;
    QPointer<QObject> alive(m_needs.owner());
    runBadgeWork([alive, self = this, trash] {
        const std::optional<bool> full = platform::files::holdsEntries(trash);
        onMainThread([alive, self, full] {
            if (!alive)
                return;
            self->checkingTrash = false;
            if (!full || *full == self->trashHasItems)
                return;
            self->trashHasItems = *full;
            const QIcon icon = trashIcon(self->m_services, *full);
            const platform::Places& places = platform::Places::of(self->m_services);
            for (SwitcherRow& row : self->m_needs.shownRowsToChange())
                for (SwitcherItem& item : row.items)
                    if (item.pinnedPath && tiles::isTrashFolder(places, *item.pinnedPath))
                        item.icon = icon;
            self->m_needs.redrawRows();
        });
    });
}

void TilesPart::refreshICloudBadge(bool force) {
    if (!showsBadges(m_services) || iCloudCounting)
        return;
    const QString cloud = iCloudDrivePath(m_services);
    if (cloud.isEmpty() || !QFileInfo(cloud).isDir())
        return;
    const double now = platform::Scheduler::of(m_services).now();
    if (!force && lastICloudCount && now - *lastICloudCount < iCloudCountInterval)
        return;
    lastICloudCount = now;
    std::optional<double> since = seenAt(platform::SettingsStore::of(m_services));
    if (!since) {
        since = wallClock();
        platform::SettingsStore::of(m_services).set(iCloudSeenKey, *since);
    }
    iCloudCounting = true;
    QPointer<QObject> alive(m_needs.owner());
    runBadgeWork([alive, self = this, cloud, since = *since] {
        const int count = newICloudFiles(cloud, since);
        onMainThread([alive, self, count] {
            if (!alive)
                return;
            self->iCloudCounting = false;
            const std::optional<QString> text = countText(count);
            if (text == self->iCloudBadge)
                return;
            self->iCloudBadge = text;
            self->applyBadges();
            self->m_needs.redrawRows();
        });
    });
}

int TilesPart::newICloudFiles(const QString& cloud, double since, int maxEntries) {
    int examined = 0;
    int counted = 0;
    bool stopped = false;
    // Depth first, each folder's entries before its next sibling, as a
    // file manager walks a tree; the folder's own entries are level 1.
    // Hidden items and everything inside them are left out.
    const std::function<void(const QString&, int)> walk = [&](const QString& folder, int level) {
        const auto entries = platform::files::folderEntries(
            folder, {.skipHidden = true, .limit = qsizetype(maxEntries) - examined + 1});
        if (!entries)
            return;
        for (const platform::files::FolderEntry& entry : *entries) {
            if (stopped)
                return;
            if (++examined > maxEntries) {
                stopped = true;
                return;
            }
            if (level > maxCloudLevel)
                continue;
            const QString path = folder + u'/' + entry.name;
            if (entry.isDirectory && !tiles::isAppBundle(path)) {
                walk(path, level + 1);
                continue;
            }
            if (entry.created && *entry.created > since)
                ++counted;
        }
    };
    walk(QDir::cleanPath(cloud), 1);
    return counted;
}

void TilesPart::markICloudSeen() {
    platform::SettingsStore::of(m_services).set(iCloudSeenKey, wallClock());
    iCloudBadge.reset();
    applyBadges();
    m_needs.redrawRows();
}

void TilesPart::toggleBadges() {
    platform::SettingsStore::of(m_services).set(showBadgesKey, !showsBadges(m_services));
    // The timer runs only while the panel shows: one started for a hidden
    // panel would tick until the next dismiss.
    if (showsBadges(m_services) && m_panel.panelShowing())
        startBadgeUpdates();
    else
        stopBadgeUpdates();
    m_needs.redrawRows();
}
