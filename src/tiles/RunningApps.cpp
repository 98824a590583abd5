// The running-apps row: which applications it lists, hiding and showing
// them, and the running dots while the panel shows.
#include "controller/QuillomarController.h"
#include "platform/Places.h"
#include "platform/RunningApplications.h"
#include "platform/SettingsStore.h"
#include "view/SwitcherView.h"
#include "workspaces/WorkspaceStore.h"

#include <QDir>
#include <QPointer>

std::vector<TilesPart::HiddenRunningApp> TilesPart::hiddenRunningApps() {
    std::vector<HiddenRunningApp> hidden;
    const auto stored = RunningAppsLook::current().hidden;
    if (!stored)
        return hidden;
    for (const QStringList& pair : *stored) {
        if (pair.size() == 2)
            hidden.push_back({pair[0], pair[1]});
    }
    return hidden;
}

QString TilesPart::runningAppID(const platform::RunningApplication& app) {
    if (app.bundleIdentifier && !app.bundleIdentifier->isEmpty())
        return *app.bundleIdentifier;
    return app.localizedName.value_or(QString());
}

bool TilesPart::isListedRunningApp(const platform::RunningApplication& app) {
    if (!app.isRegular)
        return false;
    if (app.pid != 0 && app.pid == platform::RunningApplications::shared().ownPid())
        return false;
    return app.bundleIdentifier != platform::Places::current().ownAppId;
}

std::optional<QString> TilesPart::runningAppPath(const platform::RunningApplication& app) {
    if (!app.bundlePath || app.bundlePath->isEmpty())
        return std::nullopt;
    return QDir::cleanPath(*app.bundlePath);
}

QSet<QString> TilesPart::runningBundlePaths() {
    QSet<QString> paths;
    for (const auto& app : platform::RunningApplications::shared().list())
        if (const auto path = runningAppPath(app))
            paths.insert(*path);
    return paths;
}

namespace {

void storeHidden(const std::vector<TilesPart::HiddenRunningApp>& hidden) {
    QVariantList list;
    for (const auto& app : hidden)
        list.append(QVariant(QVariantList{app.id, app.name}));
    platform::SettingsStore::standard().set(TilesPart::hiddenRunningKey, list);
}

} // namespace

void TilesPart::hideFromRunningApps(const platform::RunningApplication& app) {
    const QString id = runningAppID(app);
    if (id.isEmpty())
        return;
    std::vector<HiddenRunningApp> hidden = hiddenRunningApps();
    std::erase_if(hidden, [&id](const HiddenRunningApp& h) { return h.id == id; });
    hidden.push_back({id, app.localizedName.value_or(id)});
    storeHidden(hidden);
    ctl().reload();
}

void TilesPart::showInRunningApps(const std::optional<QString>& id) {
    std::vector<HiddenRunningApp> hidden;
    if (id) {
        hidden = hiddenRunningApps();
        std::erase_if(hidden, [&id](const HiddenRunningApp& h) { return h.id == *id; });
    }
    storeHidden(hidden);
    ctl().reload();
}

void TilesPart::rememberRunningApps() {
    auto& c = ctl();
    const auto workspace =
        std::find_if(c.workspaces.begin(), c.workspaces.end(),
                     [&c](const Workspace& w) { return w.id == c.activeWorkspaceID; });
    if (workspace == c.workspaces.end())
        return;
    const RunningAppsLook look = RunningAppsLook::current();
    if (workspace->runningApps == look)
        return;
    workspace->runningApps = look;
    WorkspaceStore::save(c.workspaces);
}

void TilesPart::watchRunningApps() {
    QPointer<QuillomarController> weak(&ctl());
    platform::RunningApplications::shared().watch([weak] {
        if (weak)
            weak->runningAppsChanged();
    });
}

void TilesPart::runningAppsChanged() {
    auto& c = ctl();
    // Hidden: the next show rebuilds everything.
    if (!c.isPanelVisible())
        return;
    const QSet<QString> running = runningBundlePaths();
    for (SwitcherRow& row : c.rows) {
        if (!row.isCustom() && !row.isAutomatic())
            continue;
        if (row.isRecent)
            continue;
        for (SwitcherItem& tile : row.items) {
            if (tile.pinnedPath && tiles::isAppBundle(*tile.pinnedPath))
                tile.isRunning = running.contains(QDir::cleanPath(*tile.pinnedPath));
        }
    }
    if (c.switcherView)
        c.switcherView->update();
}
