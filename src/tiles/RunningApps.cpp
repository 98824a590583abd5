// The running-apps row: which applications it lists, hiding and showing
// them, and the running dots while the panel shows.
#include "platform/Places.h"
#include "platform/RunningApplications.h"
#include "platform/SettingsStore.h"
#include "tiles/TilesPart.h"
#include "workspaces/Workspace.h"

#include <QDir>
#include <QPointer>

// Reads the stored pairs of id and name. A missing setting gives an empty list, and an entry
// without exactly two parts is skipped; as hiding and showing rewrite the whole list from this
// result, such an entry disappears at the next change.
std::vector<TilesPart::HiddenRunningApp>
TilesPart::hiddenRunningApps(const platform::Services& services) {
    std::vector<HiddenRunningApp> hidden;
    const auto stored = RunningAppsLook::current(platform::SettingsStore::of(services)).hidden;
    if (!stored)
        return hidden;
    for (const QStringList& pair : *stored) {
        if (pair.size() == 2)
            hidden.push_back({pair[0], pair[1]});
    }
    return hidden;
}

// The key by which apps are hidden and shown again: the bundle identifier, or the name when that
// is missing or empty. With neither it is empty, and hideFromRunningApps then does nothing.
QString TilesPart::runningAppID(const platform::RunningApplication& app) {
    if (app.bundleIdentifier && !app.bundleIdentifier->isEmpty())
        return *app.bundleIdentifier;
    return app.localizedName.value_or(QString());
}

// Leaves out apps that aren't regular and this program itself, by process and by app id. The
// user's hidden list isn't consulted here.
bool TilesPart::isListedRunningApp(const platform::Services& services,
                                   const platform::RunningApplication& app) {
    if (!app.isRegular)
        return false;
    // A pid of 0 is never taken as a match; such an app is judged by its identifier alone.
    if (app.pid != 0 && app.pid == platform::RunningApplications::of(services).ownPid())
        return false;
    return app.bundleIdentifier != platform::Places::of(services).ownAppId;
}

std::optional<QString> TilesPart::runningAppPath(const platform::RunningApplication& app) {
    if (!app.bundlePath || app.bundlePath->isEmpty())
        return std::nullopt;
    // Cleaned so that it compares equal to the cleaned tile paths in runningAppsChanged: /a//b/
    // becomes /a/b.
    return QDir::cleanPath(*app.bundlePath);
}

QSet<QString> TilesPart::runningBundlePaths(const platform::Services& services) {
    QSet<QString> paths;
    for (const auto& app : platform::RunningApplications::of(services).list())
        if (const auto path = runningAppPath(app))
            paths.insert(*path);
    return paths;
}

namespace {

void storeHidden(const platform::Services& services,
                 const std::vector<TilesPart::HiddenRunningApp>& hidden) {
    QVariantList list;
    // Each pair is wrapped in a QVariant of its own. Appending the bare QVariantList would join
    // its elements to the outer list, giving four loose strings for two apps.
    for (const auto& app : hidden)
        list.append(QVariant(QVariantList{app.id, app.name}));
    platform::SettingsStore::of(services).set(runningapps::hiddenKey, list);
}

} // namespace

void TilesPart::hideFromRunningApps(const platform::RunningApplication& app) {
    const QString id = runningAppID(app);
    if (id.isEmpty())
        return;
    std::vector<HiddenRunningApp> hidden = hiddenRunningApps(m_services);
    // Removing the old entry before adding the new keeps one entry per id, moves it to the end and
    // refreshes its name.
    std::erase_if(hidden, [&id](const HiddenRunningApp& h) { return h.id == id; });
    hidden.push_back({id, app.localizedName.value_or(id)});
    storeHidden(m_services, hidden);
    m_needs.rebuildRows();
}

// Without an id the list stays empty and is stored that way, so all hidden apps show again.
void TilesPart::showInRunningApps(const std::optional<QString>& id) {
    std::vector<HiddenRunningApp> hidden;
    if (id) {
        hidden = hiddenRunningApps(m_services);
        std::erase_if(hidden, [&id](const HiddenRunningApp& h) { return h.id == *id; });
    }
    storeHidden(m_services, hidden);
    m_needs.rebuildRows();
}

void TilesPart::watchRunningApps() {
    // The callback may come after the owner is gone, so `alive` is tested before `this` is
    // touched. This relies on the part living as long as its owner.
    QPointer<QObject> alive(m_needs.owner());
    platform::RunningApplications::of(m_services).watch([alive, this] {
        if (alive)
            runningAppsChanged();
    });
}

// Updates the dots in place on the rows already shown, without adding or removing tiles.
void TilesPart::runningAppsChanged() {
    // Hidden: the next show rebuilds everything.
    if (!m_panel.panelShowing())
        return;
    const QSet<QString> running = runningBundlePaths(m_services);
    for (SwitcherRow& row : m_needs.shownRowsToChange()) {
        if (!row.isCustom() && !row.isAutomatic())
            continue;
        if (row.isRecent)
            continue;
        for (SwitcherItem& tile : row.items) {
            // Tiles that aren't app bundles, such as launch groups, keep their flag as it was.
            if (tile.pinnedPath && tiles::isAppBundle(*tile.pinnedPath))
                tile.isRunning = running.contains(QDir::cleanPath(*tile.pinnedPath));
        }
    }
    // Only flags have changed, so a redraw is enough and no rebuild is needed.
    m_needs.redrawRows();
}
