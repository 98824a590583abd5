/*
 * Makes tiles from the entries of stored rows and edits the entry lists themselves. makeItems
 * filters a row's entries and looks at the local ones, makeTile settles what kind of tile each
 * becomes, and applyPicture adds a cached picture or asks for one. What local tiles and groups
 * were made of is remembered under the number of the current tile pass. A rebuild therefore calls
 * newTilePass first, then makes or keeps its tiles, and calls keepOnlyTilesOfThisPass last, which
 * drops whatever does not carry the current number.
 */
#include "tiles/TilesPart.h"

#include "language/Languages.h"
#include "model/RunningAppsKeys.h"
#include "platform/DesktopEntries.h"
#include "platform/FileFacts.h"
#include "platform/Icons.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/SettingsStore.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TileNames.h"
#include "tiles/Websites.h"

#include <QDir>
#include <QUuid>

namespace {

// A file saved again within one tick of its file system's clock (two seconds
// on FAT) keeps its time, so the size is part of the key too.
bool sameLook(const platform::files::Look& a, const platform::files::Look& b) {
    // Past this test either both looks hold a status or neither does, so checking a.status alone
    // is enough before b.status is read.
    if (a.volume != b.volume || a.status.has_value() != b.status.has_value())
        return false;
    return !a.status ||
           (a.status->isDirectory == b.status->isDirectory &&
            a.status->isRegular == b.status->isRegular &&
            a.status->modifiedMs == b.status->modifiedMs && a.status->size == b.status->size);
}

// A file "/a/b.png" of 20 bytes, modified at 1500 ms, gives "/a/b.png|1.500|20". Without a status
// the time and size count as zero, which gives "/a/b.png|0.000|0".
QString keyFor(const QString& path, const platform::files::Look& facts) {
    const qint64 ms = facts.status ? facts.status->modifiedMs : 0;
    const qint64 size = facts.status ? facts.status->size : 0;
    return path + u'|' + QString::number(double(ms) / 1000.0, 'f', 3) + u'|' +
           QString::number(size);
}

} // namespace

QIcon TilesPart::trashIcon(const platform::Services& services, bool full) {
    platform::Icons& icons = platform::Icons::of(services);
    const QIcon named = icons.trashIcon(full);
    // A null icon falls back to the icon of the Trash folder itself, which is asked for without
    // regard to `full`.
    if (!named.isNull())
        return named;
    return icons.fileIcon(platform::Places::of(services).trashFolder);
}

double TilesPart::recentScale(const std::optional<QString>& size) {
    // An empty optional equals neither word, so a row without a size ends at 0.8 like an unknown
    // word.
    if (size == QLatin1String("Small"))
        return 0.6;
    if (size == QLatin1String("Large"))
        return 1.0;
    return 0.8;
}

QString TilesPart::iCloudDrivePath(const platform::Services& services) {
    return platform::Places::of(services).cloudFolder;
}

// ---- Editing ----------------------------------------------------------------

std::optional<int> TilesPart::storedRow(int row) const {
    const auto& rows = m_rows.shownRows();
    if (row < 0 || row >= int(rows.size()))
        return std::nullopt;
    const auto custom = rows[size_t(row)].customIndex;
    // A displayed row may have no stored row behind it, and an index outside the stored rows is
    // refused as well. Callers can therefore use the result as an index without testing it again.
    if (!custom || *custom < 0 || *custom >= int(m_rows.storedRows().size()))
        return std::nullopt;
    return custom;
}

// Tile columns do not line up with the stored entries, because makeItems makes no tile for a
// missing item. The column is therefore turned into its entry, and that entry is searched for in
// the stored list. With A, B, C stored and B missing, column 1 is C, and the new entry lands as A,
// B, new, C. `custom` must already be a valid index, as storedRow gives it.
void TilesPart::insertEntry(int row, int custom, std::optional<int> beforeCol,
                            const QString& entry) {
    QStringList& paths = m_rows.rowsToChange()[size_t(custom)].paths;
    if (const auto before = entryAt(row, beforeCol)) {
        // With duplicates the first one counts. A tile whose entry the stored row does not hold
        // gives -1, and the new entry is appended.
        if (const auto at = paths.indexOf(*before); at >= 0) {
            paths.insert(at, entry);
            return;
        }
    }
    paths.append(entry);
}

std::optional<QString> TilesPart::entryAt(int row, std::optional<int> col) const {
    const auto& rows = m_rows.shownRows();
    if (!col || row < 0 || row >= int(rows.size()))
        return std::nullopt;
    const auto& items = rows[size_t(row)].items;
    if (*col < 0 || *col >= int(items.size()))
        return std::nullopt;
    // A tile that was not made from an entry, such as one from runningAppItem, has no pinnedPath
    // and so answers nothing too.
    return items[size_t(*col)].pinnedPath;
}

std::optional<int> TilesPart::findRowAgain(int custom, const QString& name,
                                           const QString& entry) const {
    const auto& tabs = m_rows.storedRows();
    const auto matches = [&](int i) {
        const CustomTab& tab = tabs[size_t(i)];
        return tab.name == name && (entry.isEmpty() || tab.paths.contains(entry));
    };
    // The old index wins even when other rows match as well; ambiguity matters only once it no
    // longer fits.
    if (custom >= 0 && custom < int(tabs.size()) && matches(custom))
        return custom;
    std::optional<int> found;
    for (int i = 0; i < int(tabs.size()); ++i) {
        if (!matches(i))
            continue;
        // A second match ends the search with nothing. With rows "Work", "Home", "Work" and an old
        // index of 1, a search for "Work" finds row 0, then row 2, and gives up rather than edit
        // the wrong one.
        if (found)
            return std::nullopt;
        found = i;
    }
    return found;
}

void TilesPart::addSeparator(int row, std::optional<int> beforeCol) {
    const auto custom = storedRow(row);
    if (!custom)
        return;
    insertEntry(row, *custom, beforeCol, tiles::newSeparatorEntry());
    m_rows.storeRows();
    m_needs.rebuildRows();
}

void TilesPart::showAgain() {
    m_needs.rebuildRows();
}

// ---- Tiles ------------------------------------------------------------------

QString TilesPart::thumbnailKey(const QString& path) {
    // Takes a fresh look at the disk. The keys makeTile files folder pictures under have "icon|"
    // in front, which is not added here.
    return keyFor(path, platform::files::look(path));
}

// The name comes from the path's text, and the icon lookup gets an empty Look in place of the
// facts that reading the mount would give.
SwitcherItem TilesPart::remoteTile(const QString& path) {
    return SwitcherItem{.name = tiles::fileName(path),
                        .icon =
                            platform::Icons::of(m_services).iconFor(path, platform::files::Look{}),
                        .filePath = path,
                        .pinnedPath = path};
}

SwitcherItem TilesPart::makeItem(const QString& path) {
    if (!tiles::isWebLinkEntry(path) && networkEntries.isRemote(path))
        return remoteTile(path);
    // Without a look, makeTile takes its own where it needs one and neither uses nor fills
    // m_madeLocal.
    return makeTile(path, std::nullopt);
}

bool TilesPart::showsNetworkEntry(const QString& entry) {
    // The value returned below is what is presumed now; a look that finds otherwise shows later,
    // through the rebuild.
    networkEntries.check(entry, m_needs.owner(), [this] { m_needs.rebuildRows(); });
    return networkEntries.presumedPresent(entry);
}

void TilesPart::applyPicture(SwitcherItem& item, const QString& path, const QString& key,
                             bool folder, bool regular) {
    // An empty key marks a tile that takes no picture, such as an application's.
    if (key.isEmpty())
        return;
    const auto cached = thumbnailCache.constFind(key);
    if (cached != thumbnailCache.constEnd()) {
        // On a miss the tile keeps the icon it came with. A folder's picture replaces the icon but
        // is not marked as a thumbnail.
        item.icon = *cached;
        item.isThumbnail = !folder;
    } else if (folder || regular) {
        // Pipes and devices are never opened: reading one may never end.
        requestThumbnail(path, key, folder);
    }
}

// Call it only after each row's tiles were made by makeTile or passed through keepTiles, since
// both stamp what they use with m_tilePass. Anything left unstamped is forgotten, and its tile has
// to be made from the start next time.
void TilesPart::keepOnlyTilesOfThisPass() {
    m_madeLocal.removeIf([pass = m_tilePass](const QHash<QString, MadeLocal>::iterator& it) {
        return it->pass != pass;
    });
    m_groupOf.removeIf(
        [pass = m_tilePass](
            const QHash<QString, std::pair<std::optional<tiles::LaunchGroup>, quint64>>::iterator&
                it) { return it->second != pass; });
}

SwitcherItem TilesPart::makeTile(const QString& path,
                                 const std::optional<platform::files::Look>& known) {
    // A web address's name comes with its site, parsed once and remembered.
    // An address is never taken for a shortcut file, whatever it ends with.
    // The remembered site is read in place: its name is copied before its
    // icon is asked for, which may move it.
    if (tiles::isWebLinkEntry(path)) {
        const SiteOf& site = siteOf(path);
        return SwitcherItem{.name = site.name, .icon = siteIcon(site, path), .pinnedPath = path};
    }
    // The tile takes its site's name and icon but keeps the shortcut file as its path and entry,
    // whereas the tile of a plain web address has no filePath.
    const auto shortcutTile = [this, &path](const QString& address) {
        const SiteOf& site = siteOf(address);
        return SwitcherItem{.name = site.name,
                            .icon = siteIcon(site, address),
                            .filePath = path,
                            .pinnedPath = path};
    };
    // The same local item, found as before: its tile is made of the same
    // (a shortcut's site icon is asked for again: it may have come since).
    if (known) {
        // A remembered item whose look differs is passed over here, and the inserts further down
        // replace it under the same path.
        if (const auto made = m_madeLocal.find(path);
            made != m_madeLocal.end() && sameLook(made->look, *known)) {
            made->pass = m_tilePass;
            if (made->shortcutAddress)
                return shortcutTile(*made->shortcutAddress);
            SwitcherItem item{
                .name = made->name, .icon = made->icon, .filePath = path, .pinnedPath = path};
            applyPicture(item, path, made->pictureKey, made->folderPicture,
                         known->status && known->status->isRegular);
            return item;
        }
    }
    // A shortcut the rows' look found changed had its address read there.
    if (const auto address = known ? tiles::webShortcutAddress(path, known->status)
                                   : tiles::webShortcutAddress(path)) {
        // The address is remembered only together with a look, because the next pass needs that
        // look to tell whether the file has changed.
        if (known)
            m_madeLocal.insert(
                path, MadeLocal{.look = *known, .shortcutAddress = *address, .pass = m_tilePass});
        return shortcutTile(*address);
    }
    if (tiles::isGroupEntry(path)) {
        // Decoding is the costly part; the icon's picture is made on the
        // workers when the view first asks for it.
        auto decoded = m_groupOf.find(path);
        // A failed decode is kept too, as an empty optional, so a malformed entry is not decoded
        // again as long as each pass uses it.
        if (decoded == m_groupOf.end())
            decoded = m_groupOf.insert(path, {tiles::decodeGroup(path), m_tilePass});
        decoded->second = m_tilePass;
        const std::optional<tiles::LaunchGroup>& group = decoded->first;
        // An entry that did not decode still gets a tile, with a general name and a plate without
        // members.
        return SwitcherItem{.name = group ? group->name : L(QStringLiteral("Launch Group")),
                            .icon = groupIcon(platform::Icons::of(m_services),
                                              group ? group->paths : QStringList()),
                            .pinnedPath = path};
    }
    if (tiles::isSeparatorEntry(path))
        return SwitcherItem{.pinnedPath = path, .isSeparator = true};
    const platform::Places& places = platform::Places::of(m_services);
    // Returning here keeps the Trash out of m_madeLocal. Its icon follows trashHasItems, which is
    // no part of what sameLook compares, so a remembered tile could show the wrong state.
    if (tiles::isTrashFolder(places, path))
        return SwitcherItem{.name = L(QStringLiteral("Trash")),
                            .icon = trashIcon(m_services, trashHasItems),
                            .filePath = path,
                            .pinnedPath = path};

    const platform::files::Look facts = known ? *known : platform::files::look(path);
    const bool cloud = tiles::isICloudDrive(places, path);
    const QString& cloudName = places.cloudFolderName;
    SwitcherItem item{
        .name = cloud && !cloudName.isEmpty() ? cloudName : tiles::shortName(path, facts),
        .icon = cloud ? iCloudDriveIcon() : platform::Icons::of(m_services).iconFor(path, facts),
        .filePath = path,
        .pinnedPath = path};
    // Applications never take a thumbnail, also where they are plain files.
    const bool application = tiles::isAppBundle(path);
    // The key stays empty for applications, the cloud folder and missing items. Other folders get
    // "icon|" in front, so that a folder's key differs from a file's. A pipe or device gets a key
    // as well, but applyPicture asks for nothing because it is not regular.
    QString key;
    bool folder = false;
    if (facts.exists() && !facts.isDirectory() && !application) {
        key = keyFor(path, facts);
    } else if (!cloud && facts.isDirectory() && !application) {
        key = QStringLiteral("icon|") + keyFor(path, facts);
        folder = true;
    }
    // The iCloud Drive folder's name is a setting that may change.
    if (known && !cloud)
        m_madeLocal.insert(path, MadeLocal{.look = facts,
                                           .name = item.name,
                                           .icon = item.icon,
                                           .pictureKey = key,
                                           .folderPicture = folder,
                                           .pass = m_tilePass});
    // This follows the insert so that the plain icon is what gets remembered. If the picture later
    // leaves the cache, the next tile falls back to that icon.
    applyPicture(item, path, key, folder, facts.status && facts.status->isRegular);
    return item;
}

// Does for kept tiles what makeTile would have done on the side: it stamps their remembered parts
// with the current pass and renews what can change without the entry changing. Without the stamps,
// keepOnlyTilesOfThisPass would drop those parts although the tiles are still shown.
void TilesPart::keepTiles(std::vector<SwitcherItem>& items, const QSet<QString>* running) {
    for (SwitcherItem& item : items) {
        // Tiles without an entry have nothing remembered under one and stay as they are.
        if (!item.pinnedPath)
            continue;
        const QString& entry = *item.pinnedPath;
        if (tiles::isWebLinkEntry(entry)) {
            // The name is left alone, since makeItems may have put one of the row's link names
            // there.
            item.icon = siteIcon(siteOf(entry), entry);
            continue;
        }
        if (tiles::isGroupEntry(entry)) {
            if (const auto decoded = m_groupOf.find(entry); decoded != m_groupOf.end())
                decoded->second = m_tilePass;
            continue;
        }
        if (!item.filePath.isEmpty()) {
            if (const auto made = m_madeLocal.find(item.filePath); made != m_madeLocal.end()) {
                made->pass = m_tilePass;
                if (made->shortcutAddress) {
                    const QString address = *made->shortcutAddress;
                    item.icon = siteIcon(siteOf(address), address);
                }
            }
        }
        // A null `running` leaves the dots as they were, while an empty set clears them.
        if (running && tiles::isAppBundle(entry))
            item.isRunning = running->contains(platform::files::cleanPath(entry));
    }
}

// Keep these exclusions in step with makeItems. When looks are gathered ahead by this test, a
// local entry wrongly left out is looked at by makeItems on the spot instead. The web address test
// comes first because the path tests after it are not meant for addresses.
bool TilesPart::looksAtEntry(const QString& entry) const {
    return !tiles::isWebLinkEntry(entry) &&
           !tiles::isBackupDataVolume(platform::Places::of(m_services), entry) &&
           !tiles::isSeparatorEntry(entry) && !tiles::isGroupEntry(entry) &&
           !networkEntries.isRemote(entry);
}

std::vector<SwitcherItem>
TilesPart::makeItems(const CustomTab& tab, const QSet<QString>& running,
                     const std::vector<std::optional<platform::files::Look>>* looked) {
    const platform::Places& places = platform::Places::of(m_services);
    std::vector<SwitcherItem> items;
    items.reserve(size_t(tab.paths.size()));
    // The index runs over the entries, not the tiles, because `looked` lines up with tab.paths.
    // With A, B, C stored and B missing, C still reads looked[2] although it becomes tile 1.
    for (qsizetype index = 0; index < tab.paths.size(); ++index) {
        const QString& entry = tab.paths[index];
        // The path-only questions are never asked of a web address.
        const bool webLink = tiles::isWebLinkEntry(entry);
        if (!webLink && tiles::isBackupDataVolume(places, entry))
            continue;
        std::optional<platform::files::Look> look;
        if (!webLink && !tiles::isSeparatorEntry(entry) && !tiles::isGroupEntry(entry)) {
            if (networkEntries.isRemote(entry)) {
                // Present until a look elsewhere says otherwise; no file of a
                // network mount is read here.
                if (showsNetworkEntry(entry))
                    items.push_back(remoteTile(entry));
                // Present or not, a network entry ends here, so it gets neither a running dot nor
                // a drive's icon scale.
                continue;
            }
            const auto at = size_t(index);
            // A look that was not taken ahead, or a list shorter than the row, is made up for by
            // looking now.
            look = looked && at < looked->size() && (*looked)[at] ? *(*looked)[at]
                                                                  : platform::files::look(entry);
            if (!look->exists())
                continue; // missing for now: the row keeps the entry, it just has no tile
        }
        // Handing the look on lets makeTile reuse a remembered local item, or remember the one it
        // makes.
        SwitcherItem item = makeTile(entry, look);
        if (webLink) {
            // An address without a name of its own in linkNames gives an empty text and keeps the
            // site's name.
            if (tab.linkNames) {
                const QString name = tab.linkNames->value(entry);
                if (!name.isEmpty())
                    item.name = name;
            }
            items.push_back(std::move(item));
            continue;
        }
        // The set holds cleaned paths, so the entry is cleaned before it is compared; otherwise
        // another spelling of the same path would miss its dot.
        if (!running.isEmpty() && tiles::isAppBundle(entry) &&
            running.contains(platform::files::cleanPath(entry)))
            item.isRunning = true;
        // Volumes and the cloud folder follow the row's drive size, 0.8 when the row has none;
        // other tiles keep their default scale.
        if ((look && look->volume) || tiles::isICloudDrive(places, entry))
            item.iconScale = recentScale(tab.driveIconSize);
        items.push_back(std::move(item));
    }
    return items;
}

// ---- The running-apps row -----------------------------------------------------

SwitcherItem TilesPart::runningAppItem(const platform::RunningApplication& app) {
    // A missing name and an empty one both end as "Unknown". The tile gets no pinnedPath, so
    // entryAt and keepTiles treat it as having no entry.
    const QString name = app.localizedName.value_or(QString());
    return SwitcherItem{.name = name.isEmpty() ? QStringLiteral("Unknown") : name,
                        .icon = app.icon,
                        .runningApp = app};
}
