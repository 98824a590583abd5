// Opening the selected tile, and the small companions of opening.
#include "language/Languages.h"
#include "platform/Beep.h"
#include "platform/DesktopEntries.h"
#include "platform/DialogService.h"
#include "platform/Places.h"
#include "platform/RunningApplications.h"
#include "platform/Scheduler.h"
#include "tiles/JugglerShow.h"
#include "tiles/LaunchGroups.h"
#include "tiles/Opening.h"
#include "tiles/TileNames.h"
#include "tiles/TilesPart.h"
#include "tiles/UseCounts.h"

#include <QDir>
#include <QFileInfo>

// The running application's own path comes before the tile's file path, which serves when the
// application has none. With neither, nothing comes back, and activateSelected then counts no use.
std::optional<QString> TilesPart::openedPath(const SwitcherItem& tile) {
    if (tile.runningApp && tile.runningApp->bundlePath)
        return *tile.runningApp->bundlePath;
    if (!tile.filePath.isEmpty())
        return tile.filePath;
    return std::nullopt;
}

// The result says whether the launch or opening went through; callers count a use only on true.
bool TilesPart::launchOrOpen(const QString& path) const {
    return tiles::isAppBundle(path) ? opening::launchEntry(m_services, path)
                                    : opening::openItem(m_services, path);
}

// The cases are tried in order and the first that fits ends the call, so special tiles (add,
// separator, show-all, group, web link) are sorted out before anything is treated as an
// application or file.
void TilesPart::activateSelected() {
    const TileRef sel = m_needs.selection();
    const auto& rows = m_rows.shownRows();
    const bool rowInRange = sel.row >= 0 && size_t(sel.row) < rows.size();
    if (!rowInRange) {
        // While typing, the selection may point nowhere for a moment: Return
        // then does nothing rather than closing the panel under the user.
        if (!m_needs.searchTyped())
            m_panel.putPanelAway();
        return;
    }
    const SwitcherRow& row = rows[size_t(sel.row)];
    // The add tile sits one past the last item: in a row of 5 items it is column 5. This test has
    // to precede the range check below, which would take 5 as out of range and put the panel away.
    if (row.hasAddTile() && sel.col == int(row.items.size())) {
        m_needs.addItemsToRow(*row.customIndex);
        return;
    }
    if (sel.col < 0 || size_t(sel.col) >= row.items.size()) {
        m_panel.putPanelAway();
        return;
    }
    // A copy: opening may rebuild the rows (an alert, a reload) under it.
    const SwitcherItem tile = row.items[size_t(sel.col)];
    if (tile.isSeparator)
        return;
    m_needs.closeQuickLook();
    if (tile.pinnedPath == showAllEntry) {
        showAllFound();
        return;
    }
    playJuggler(tile.icon);

    if (tile.pinnedPath && tiles::isGroupEntry(*tile.pinnedPath)) {
        openLaunchGroup(*tile.pinnedPath);
        return;
    }
    // An address that strict parsing rejects does not end here; it goes on to the application and
    // file cases below.
    if (tile.pinnedPath && tiles::isWebLinkEntry(*tile.pinnedPath)) {
        const QUrl address(*tile.pinnedPath, QUrl::StrictMode);
        if (address.isValid()) {
            // Web addresses are not counted.
            opening::openWebAddress(m_services, address);
            m_panel.stepPanelAside();
            return;
        }
    }

    const std::optional<QString> path = openedPath(tile);
    // Counted only once something started: a failure is not a use.
    const auto counted = [this, &path] {
        if (!path)
            return;
        recordUse(*path);
        // Opening the cloud folder also moves its "seen" moment to now, so files created before
        // this opening no longer count towards its badge.
        if (tiles::isICloudDrive(platform::Places::of(m_services), *path))
            markICloudSeen();
    };

    // For a tile that stays open the panel is only lowered: neither handOff nor stepPanelAside is
    // called on this branch.
    if (m_needs.staysOpen(tile)) {
        m_needs.lowerPanelBehindApps();
        std::optional<platform::RunningApplication> app = tile.runningApp;
        // The tile may carry no running application although one runs from its path, so the path
        // is looked up before anything is launched.
        if (!app && !tile.filePath.isEmpty())
            app = runningApp(tile.filePath);
        if (app) {
            counted();
            bringForward(*app);
        } else if (!tile.filePath.isEmpty() && launchOrOpen(tile.filePath)) {
            counted();
        }
        return;
    }

    if (tile.runningApp) {
        counted();
        bringForward(*tile.runningApp);
        handOff(tile.runningApp->pid);
        return;
    }
    if (tile.filePath.isEmpty()) {
        m_panel.putPanelAway();
        return;
    }
    const QString target = tile.filePath;
    // Only application bundles are looked up among the running programs; other files go straight
    // to launchOrOpen.
    if (tiles::isAppBundle(target)) {
        if (const auto app = runningApp(target)) {
            counted();
            bringForward(*app);
            handOff(app->pid);
            return;
        }
    }
    if (launchOrOpen(target))
        counted();
    // The panel steps aside whether or not the opening worked; only the count depends on that.
    m_panel.stepPanelAside();
}

// Opens the members in their stored order. A member that is absent or has a relative path is
// gathered for one alert at the end, while one that exists but fails to open is simply not
// counted. An entry that cannot be decoded only puts the panel away.
void TilesPart::openLaunchGroup(const QString& entry) {
    const auto group = tiles::decodeGroup(entry);
    if (!group) {
        m_panel.putPanelAway();
        return;
    }
    QStringList missing;
    for (const QString& member : group->paths) {
        // Absolute paths only: a relative one would depend on where the
        // program happens to run.
        if (QDir::isAbsolutePath(member) && QFileInfo::exists(member)) {
            if (launchOrOpen(member))
                recordUse(member);
        } else {
            missing.append(tiles::shortName(member));
        }
    }
    m_panel.stepPanelAside();
    if (missing.isEmpty())
        return;
    const QString title =
        L(QStringLiteral("Some items in “%1” couldn’t be found").arg(group->name));
    const QString text =
        missing.join(QStringLiteral(", ")) +
        L(QStringLiteral("\n\nThey may have moved, or be on a drive that isn’t connected."));
    // Shown even when the panel was summoned again meanwhile.
    platform::after(m_services, missingMembersDelay, m_needs.owner(), [this, title, text] {
        platform::DialogService::of(m_services).simpleAlert(title, text);
    });
}

void TilesPart::recordUse(const QString& path) {
    const platform::Places& places = platform::Places::of(m_services);
    // Opening the program itself is never counted.
    if (tiles::isAppBundle(path) && QFileInfo(path).fileName() == places.ownAppId)
        return;
    if (tiles::isSeparatorEntry(path) || tiles::isGroupEntry(path))
        return;
    useCounts::recordUse(m_services, path);
}

// With no results the beep is all that happens and the panel stays as it is.
void TilesPart::showAllFound() {
    const auto results = m_needs.foundFiles();
    if (!results || results->paths.isEmpty()) {
        platform::beep();
        return;
    }
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    m_needs.showFoundList(L(QStringLiteral("Found on your Mac: “%1”").arg(results->target)),
                          results->paths);
}

// Each press undoes one layer, the preview before the search and the search before the panel.
void TilesPart::escapePressed() {
    if (m_needs.previewShowing()) {
        m_needs.closePreview();
        return;
    }
    if (m_needs.searchBarShowing()) {
        m_needs.clearSearch();
        return;
    }
    m_needs.putPanelAwayAndReturn();
}

void TilesPart::rowsScrolled() {
    m_needs.closePreview();
}

void TilesPart::playJuggler(const QIcon& icon) {
    if (const auto spot = m_needs.launchAnimationSpot())
        JugglerShow::play(m_services, icon, spot->center, spot->level);
}
