// Opening the selected tile, and the small companions of opening.
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/Beep.h"
#include "platform/DesktopEntries.h"
#include "platform/DialogService.h"
#include "platform/Places.h"
#include "platform/RunningApplications.h"
#include "platform/Scheduler.h"
#include "tiles/JugglerShow.h"
#include "tiles/Opening.h"
#include "tiles/UseCounts.h"
#include "widgets/KeyablePanel.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

std::optional<QString> TilesPart::openedPath(const SwitcherItem& tile) {
    if (tile.runningApp && tile.runningApp->bundlePath)
        return *tile.runningApp->bundlePath;
    if (!tile.filePath.isEmpty())
        return tile.filePath;
    return std::nullopt;
}

bool TilesPart::launchOrOpen(const QString& path) {
    return tiles::isAppBundle(path) ? opening::launchEntry(path) : opening::openItem(path);
}

void TilesPart::activateSelected() {
    auto& c = ctl();
    const bool rowInRange = c.selRow >= 0 && size_t(c.selRow) < c.rows.size();
    if (!rowInRange) {
        // While typing, the selection may point nowhere for a moment: Return
        // then does nothing rather than closing the panel under the user.
        if (!c.isSearching())
            c.dismiss();
        return;
    }
    const SwitcherRow& row = c.rows[size_t(c.selRow)];
    if (row.hasAddTile() && c.selCol == int(row.items.size())) {
        c.addItems(*row.customIndex);
        return;
    }
    if (c.selCol < 0 || size_t(c.selCol) >= row.items.size()) {
        c.dismiss();
        return;
    }
    // A copy: opening may rebuild the rows (an alert, a reload) under it.
    const SwitcherItem tile = row.items[size_t(c.selCol)];
    if (tile.isSeparator)
        return;
    c.closeQuickLook();
    if (tile.pinnedPath == showAllEntry) {
        showAllFound();
        return;
    }
    playJuggler(tile.icon);

    if (tile.pinnedPath && tiles::isGroupEntry(*tile.pinnedPath)) {
        openLaunchGroup(*tile.pinnedPath);
        return;
    }
    if (tile.pinnedPath && tiles::isWebLinkEntry(*tile.pinnedPath)) {
        const QUrl address(*tile.pinnedPath, QUrl::StrictMode);
        if (address.isValid()) {
            // Web addresses are not counted.
            opening::openWebAddress(address);
            c.stepAside();
            return;
        }
    }

    const std::optional<QString> path = openedPath(tile);
    // Counted only once something started: a failure is not a use.
    const auto counted = [this, &path] {
        if (!path)
            return;
        recordUse(*path);
        if (tiles::isICloudDrive(*path))
            markICloudSeen();
    };

    if (c.staysOpen(tile)) {
        c.lowerPanelBehindApps();
        std::optional<platform::RunningApplication> app = tile.runningApp;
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
        c.dismiss();
        return;
    }
    const QString target = tile.filePath;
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
    c.stepAside();
}

void TilesPart::openLaunchGroup(const QString& entry) {
    auto& c = ctl();
    const auto group = decodeGroup(entry);
    if (!group) {
        c.dismiss();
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
            missing.append(shortName(member));
        }
    }
    c.stepAside();
    if (missing.isEmpty())
        return;
    const QString title =
        L(QStringLiteral("Some items in “%1” couldn’t be found").arg(group->name));
    const QString text =
        missing.join(QStringLiteral(", ")) +
        L(QStringLiteral("\n\nThey may have moved, or be on a drive that isn’t connected."));
    // Shown even when the panel was summoned again meanwhile.
    platform::after(missingMembersDelay, &ctl(),
                    [title, text] { platform::DialogService::shared().simpleAlert(title, text); });
}

void TilesPart::recordUse(const QString& path) {
    const platform::Places& places = platform::Places::current();
    // Opening the program itself is never counted.
    if (tiles::isAppBundle(path) && QFileInfo(path).fileName() == places.ownAppId)
        return;
    if (tiles::isSeparatorEntry(path) || tiles::isGroupEntry(path))
        return;
    useCounts::recordUse(path);
}

void TilesPart::showAllFound() {
    auto& c = ctl();
    if (!c.spotlightResults || c.spotlightResults->paths.isEmpty()) {
        platform::beep();
        return;
    }
    const SearchPart::SpotlightResults results = *c.spotlightResults;
    c.dismiss();
    c.bringToFront();
    c.showFoundList(L(QStringLiteral("Found on your Mac: “%1”").arg(results.target)),
                    results.paths);
}

void TilesPart::escapePressed() {
    auto& c = ctl();
    if (c.previewWindow) {
        c.closePreview();
        return;
    }
    if (c.showsSearchBar()) {
        c.clearSearch(false);
        return;
    }
    c.closeAndReturn();
}

void TilesPart::rowsScrolled() {
    ctl().closePreview();
}

void TilesPart::playJuggler(const QIcon& icon) {
    auto& c = ctl();
    if (!c.showsJuggler() || !c.isPanelVisible())
        return;
    JugglerShow::play(icon, QRectF(c.panel->frameGeometry()).center(), c.panel->level());
}
