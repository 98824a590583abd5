#pragma once

#include "model/CustomTab.h"
#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "model/SwitcherRow.h"
#include "model/TileKinds.h"
#include "platform/FileFacts.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "platform/WindowService.h"
#include "tiles/LaunchGroups.h"
#include "tiles/NetworkEntries.h"
#include "tiles/SiteIcons.h"
#include "tiles/TilesNeeds.h"

#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
class Drives;
struct Places;
} // namespace platform

// The controller's part for tiles and launching: the kinds of row entries and
// their tests, launch groups, website names and shortcut files, and the
// making of tiles from entries. It reaches the rest only through its needs.
// Main thread.
class TilesPart {
public:
    TilesPart(TilesNeeds& needs, PanelShowing& panel, RowStore& rows,
              const platform::Services& services)
        : m_needs(needs), m_panel(panel), m_rows(rows), m_services(services) {}
    TilesPart(const TilesPart&) = delete;
    TilesPart& operator=(const TilesPart&) = delete;

    // ---- Row entries -------------------------------------------------------

    static QIcon trashIcon(const platform::Services& services, bool full);
    // Icon scale of a size word: "Small" 0.6, "Large" 1.0, anything else 0.8.
    static double recentScale(const std::optional<QString>& size);
    // The cloud folder of the record's places; empty when the platform has
    // none configured.
    static QString iCloudDrivePath(const platform::Services& services);
    static QIcon iCloudDriveIcon();

    // Whether the Trash holds anything; its tiles show it.
    bool trashHasItems = false;

    // Adds a separator to the stored row behind displayed row `row`, before
    // the entry of tile `beforeCol` when there is one, else at the end.
    void addSeparator(int row, std::optional<int> beforeCol);

    // ---- Launch groups -----------------------------------------------------

    using LaunchGroup = tiles::LaunchGroup;
    // Where a launch-group tile's entry lives.
    struct GroupPlace {
        int custom = 0; // stored row index
        QString entry;
        LaunchGroup group;
        QString rowName; // the stored row's name, to find it again after a dialog
    };

    // The plate with the icons of the first four members: the rows view
    // reads its picture on the workers (`platform::Icons::readerOf`).
    static QIcon groupIcon(platform::Icons& icons, const QStringList& paths);

    std::optional<QStringList> chooseItemsForGroup(const QString& name);
    void newLaunchGroup(int row, std::optional<int> beforeCol);
    std::optional<GroupPlace> groupAt(int row, int col) const;
    // Writes `group` over the first `old` entry of stored row `custom` and
    // stores the rows; false when nothing was written.
    bool replaceGroup(int custom, const QString& old, const LaunchGroup& group);
    void renameLaunchGroup(int row, int col);
    void addToLaunchGroup(int row, int col);
    void removeFromLaunchGroup(int row, int col, int index);

    // ---- Websites ----------------------------------------------------------

    void renameWebsite(int row, int col);

    // ---- Website icons -------------------------------------------------------

    // The picture of a website tile, at once: the site's own when it is in
    // memory or in the Link Icons folder, else the browser's icon while one
    // background search for the site's icon starts.
    QIcon webLinkIcon(const QString& address);
    // The host in lower case without a leading "www.".
    static QString iconKey(const QString& host);
    // Starts the search for the host's icon unless one was started.
    void fetchLinkIcon(const QString& host, const QString& page);
    // The page's icon links resolved against `base`, largest first.
    static QList<QUrl> iconLinks(const QString& html, const QUrl& base);
    // The value of attribute `name` in one HTML tag.
    static std::optional<QString> attribute(const QString& name, const QString& tag);
    static int pixelSize(const QImage& image);
    // The PNG of a site icon drawn on the white plate (256 x 256 pixels);
    // `pixelSize` is the icon's own size, which decides how large it is drawn.
    static std::optional<QByteArray> linkTileData(const QImage& icon, int pixelSize);
    // The Link Icons folder of the record's places.
    static QString linkIconFolder(const platform::Services& services);

    // Rendered site pictures by icon key; never emptied.
    QHash<QString, QIcon> linkIcons;
    // Keys whose search has started; a failed one leaves after a while.
    QSet<QString> linkIconsAsked;
    // A rebuild makes many tiles of one site: the Link Icons folder is looked
    // at once a site in each rebuild, which calls this first.
    void newTilePass() {
        m_linkIconsMissing.clear();
        m_lastSiteIcon.reset();
        ++m_tilePass;
    }
    // After a rebuild that made every row's tiles: what those tiles were
    // made of is kept for the next, the rest is let go.
    void keepOnlyTilesOfThisPass();
    static constexpr double linkIconRetrySeconds = 120;
    static constexpr int maxSiteSearches = 4;
    // The favicon service's endpoint (https); empty skips it.
    QString faviconService = QStringLiteral(QUILLOMAR_FAVICON_SERVICE);

    // ---- Making tiles ------------------------------------------------------

    // The tile of one row entry; one of a network mount is made without
    // reading it.
    SwitcherItem makeItem(const QString& path);
    // The tiles of a stored row: backup data volumes and missing items
    // dropped, link names applied, running dots and drive sizes set.
    // `running` holds the cleaned bundle paths of the running applications.
    // `looked`, when given, holds looks already taken at the row's entries
    // (one for each of tab.paths, nothing where none was taken).
    std::vector<SwitcherItem>
    makeItems(const CustomTab& tab, const QSet<QString>& running,
              const std::vector<std::optional<platform::files::Look>>* looked = nullptr);
    // Tiles a full rebuild keeps, as the same entries found the same on disk
    // would be made again: what they were made of is kept for the next
    // rebuild, their site icons are asked again (one may have come, or may
    // be searched for again) and, with `running`, their running dots follow it.
    void keepTiles(std::vector<SwitcherItem>& items, const QSet<QString>* running);
    // Whether making the entry's tile looks at it on disk: a local item,
    // neither an address, a separator, a group, a backup data volume nor on
    // a network mount.
    bool looksAtEntry(const QString& entry) const;

    // ---- Thumbnails ----------------------------------------------------------

    // Key of a path's thumbnail: the path, its modification time and its size.
    static QString thumbnailKey(const QString& path);
    // Thumbnails and folder icons that have arrived, by key: the newest of
    // each path, at most maxThumbnails.
    QHash<QString, QIcon> thumbnailCache;
    // Keys asked for and not yet answered.
    QSet<QString> thumbnailsInProgress;
    // Keys the generator had no picture for; not asked again (at most
    // maxThumbnails are remembered).
    QSet<QString> thumbnailsUnavailable;
    static constexpr int maxThumbnails = 2000;

    // Asks once for the picture of `path` (a folder's icon or a file's
    // content) to be filed under `key`; when it arrives, every displayed
    // tile of exactly that path shows it.
    void requestThumbnail(const QString& path, const QString& key, bool folderIcon);
    // Entries on network file systems, looked at off the main thread.
    NetworkEntries networkEntries;
    // Whether an entry of a network mount shows: presumed present until a
    // look elsewhere says otherwise. Asks for that look; the rows are built
    // again when its answer differs. Every row with such entries asks here.
    bool showsNetworkEntry(const QString& entry);

    // ---- The running-apps row (RunningApps.cpp) ------------------------------

    struct HiddenRunningApp {
        QString id;
        QString name;
        bool operator==(const HiddenRunningApp&) const = default;
    };
    // The hidden applications in the order they were hidden; a malformed
    // setting reads as none.
    static std::vector<HiddenRunningApp> hiddenRunningApps(const platform::Services& services);
    // The identifier compared with the hidden ones: the desktop id, else the
    // name, else empty.
    static QString runningAppID(const platform::RunningApplication& app);
    // Whether the application belongs in the running-apps row: it has a
    // window the user works in, and it is not this program.
    static bool isListedRunningApp(const platform::Services& services,
                                   const platform::RunningApplication& app);
    // The cleaned path of its desktop entry, when it has one.
    static std::optional<QString> runningAppPath(const platform::RunningApplication& app);
    // The cleaned entry paths of every running application.
    static QSet<QString> runningBundlePaths(const platform::Services& services);
    void hideFromRunningApps(const platform::RunningApplication& app);
    // Shows one hidden application again, or all of them for none.
    void showInRunningApps(const std::optional<QString>& id);
    // From start on: applications starting and quitting update the dots.
    void watchRunningApps();
    // While the panel shows, application tiles of stored and automatic rows
    // take their running dots again.
    void runningAppsChanged();
    // The running application's tile: its name (else "Unknown") and icon.
    static SwitcherItem runningAppItem(const platform::RunningApplication& app);

    // ---- Drives and drives rows (Drives.cpp) -----------------------------------

    struct ConnectedDrive {
        QString path;
        bool external = false;
        bool operator==(const ConnectedDrive&) const = default;
    };
    // "/" first, then the mounted drives by name as a file manager sorts.
    static std::vector<ConnectedDrive> connectedDrives(const platform::Services& services);
    static std::vector<ConnectedDrive> connectedDrives(platform::Drives& drives,
                                                       const platform::Places& places);
    static bool isDrivesRow(const platform::Places& places, const CustomTab& tab);
    // What a drives row shows besides its entries: the drives as last listed
    // (knownDrives, listed here on first need) that it does not hold, then the
    // cloud folder unless it holds it. The rebuild looks at them with the
    // row's entries.
    QStringList drivesRowPaths(const CustomTab& tab);
    // The tiles a drives row adds by itself, from `looks` of drivesRowPaths
    // in order; the cloud folder's tile only where it is a folder.
    std::vector<SwitcherItem>
    drivesRowExtras(const CustomTab& tab,
                    const std::vector<std::optional<platform::files::Look>>& looks);
    static inline const QStringList driveIconSizes = {
        QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")};
    // Of stored row `row`; "Medium" when it has none or there is no such row.
    QString driveIconSize(int row) const;
    void setDriveIconSize(const QString& size, int row);
    static bool isEjectable(const platform::Services& services, const QString& path);
    void ejectDrive(const QString& path);
    void newDrivesRow();
    void newRunningAndDrivesRow();
    void newDrivesRowChosen();
    void newRunningAndDrivesRowChosen();
    void offerToHideExternalDisks(const std::vector<ConnectedDrive>& drives,
                                  const QString& rowName);
    void setFinderDesktopPreference(const QString& key, bool value);
    // From now on a change of the mounted drives rebuilds the rows while the
    // panel shows. The drives are listed again on the workers, the newest
    // listing taken.
    void watchDrives();
    // The drives of the last listing, which drives rows show and which tells a
    // change of drives from another mount.
    std::optional<std::vector<ConnectedDrive>> knownDrives;

    // ---- The Dock row (DockRow.cpp) ----------------------------------------------

    // Whether a file or folder is there now; the Dock's items are kept only
    // when it says so.
    using ExistsTest = bool (*)(const QString& path);
    static bool fileExists(const QString& path);
    // The file manager, the Dock's applications, a separator, its folders and
    // files, then the Trash; empty when the Dock's list cannot be read or
    // holds nothing that exists.
    static QStringList dockItemPaths(const platform::Services& services,
                                     ExistsTest exists = &fileExists);
    // The same from `dock` (any thread), ending with `trashFolder`.
    static QStringList dockItemPaths(platform::DockSource& dock, const QString& trashFolder,
                                     ExistsTest exists = &fileExists);
    void newDockRow();
    // Adds the Dock's items that stored row behind displayed row `row` lacks.
    void addDockItems(int row);
    void dockUnreadable();

    // ---- Badges (Badges.cpp) ---------------------------------------------------

    static inline const QString showBadgesKey = QStringLiteral("showAppBadges");
    static inline const QString iCloudSeenKey = QStringLiteral("iCloudDriveSeenAt");
    static constexpr double badgeInterval = 2.0;
    static constexpr double pinnedBadgeInterval = 6.0;
    static constexpr double trashCheckInterval = 4.0;
    static constexpr double iCloudCountInterval = 60.0;
    static constexpr int maxCloudEntries = 20000;
    static constexpr int maxCloudLevel = 4;

    // Application and cloud badges are shown: the setting when it is a
    // Boolean, else on.
    static bool showsBadges(const platform::Services& services);
    // The last map of the dock's badges (see DockBadges).
    QHash<QString, QString> badges;
    // Runs while the panel shows (or stays open) and badges are on.
    platform::TimerHandle badgeTimer;
    bool checkingTrash = false;
    // Clock times of the last Trash look and cloud count; nothing: never.
    std::optional<double> lastTrashCheck;
    std::optional<QString> iCloudBadge;
    bool iCloudCounting = false;
    std::optional<double> lastICloudCount;
    // Dock reads started, and the newest whose answer was taken: an older
    // read that answers late is dropped.
    quint64 dockReadsStarted = 0;
    quint64 dockReadTaken = 0;
    // Where the badges' background work runs; tests run it when they choose.
    std::function<void(std::function<void()>)> runBadgeWork = runOnPool;

    // Refreshes at once and restarts the timer at the interval the panel's
    // state calls for.
    void startBadgeUpdates();
    void stopBadgeUpdates();
    // One tick: the Trash, the cloud folder, the dock's badges.
    void refreshBadges();
    // Puts the badges on the displayed rows' tiles.
    void applyBadges();
    // Looks whether the Trash holds anything, at most every few seconds and
    // only when a stored row holds the Trash.
    void refreshTrashState();
    // Counts the cloud folder's new files, at most once a minute unless forced.
    void refreshICloudBadge(bool force = false);
    // The files that came into the cloud folder `cloud` after `since`
    // (seconds since 1970), looking at no more than `maxEntries` entries.
    // Any thread.
    static int newICloudFiles(const QString& cloud, double since, int maxEntries = maxCloudEntries);
    // The cloud folder was opened: its new-files badge goes.
    void markICloudSeen();
    // The settings menu's "App Badges".
    void toggleBadges();
    // Runs `work` on the program's workers.
    static void runOnPool(std::function<void()> work);

private:
    TilesNeeds& m_needs;
    PanelShowing& m_panel;
    RowStore& m_rows;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;

    // `known`: what the rebuild has just looked up of a path entry.
    SwitcherItem makeTile(const QString& path, const std::optional<platform::files::Look>& known);
    // The tile of an entry on a network mount, made without reading it.
    SwitcherItem remoteTile(const QString& path);
    // The rows are rebuilt after a dialog so that an edit shows at once.
    void showAgain();
    // The stored row behind a displayed row, when it has one.
    std::optional<int> storedRow(int row) const;
    // Inserts `entry` in stored row `custom` before the entry of tile
    // `beforeCol` of displayed row `row`, else appends it.
    void insertEntry(int row, int custom, std::optional<int> beforeCol, const QString& entry);
    // The entry of tile `col` of displayed row `row`, when it has one.
    std::optional<QString> entryAt(int row, std::optional<int> col) const;
    // A modal dialog runs an event loop in which timers fire and the rows may
    // be reloaded, moved or edited, so an edit finds its stored row again
    // after the answer, by value: the row named `name` holding `entry` (any
    // entries when `entry` is empty), at index `custom` when that still
    // matches, else the one row that does. Nothing when it is gone or
    // ambiguous; the edit then does nothing.
    std::optional<int> findRowAgain(int custom, const QString& name, const QString& entry) const;
    void tellGroupNotSaved();
    void thumbnailArrived(const QString& path, const QString& key, bool folderIcon,
                          const QImage& image);
    void keepThumbnail(const QString& slot, const QString& key, const QIcon& icon);
    void markUnavailable(const QString& key);

    struct SiteOf {
        QString host; // lower case; empty when the address has none
        QString key;
        QString name; // `webLinkName` of the address
    };
    // The site of an address, remembered (parsing is the costly part).
    const SiteOf& siteOf(const QString& address);
    // `webLinkIcon` of an address whose site is known; `site` may be an
    // element of the remembered sites.
    QIcon siteIcon(const SiteOf& site, const QString& address);
    QIcon findSiteIcon(const SiteOf& site, const QString& address);
    void startSearches();
    void siteIconFound(const QString& key, std::optional<siteicons::SiteIcon> icon);
    void linkIconArrived(const QString& key, const QImage& picture);
    void linkIconFailed(const QString& key);

    QHash<QString, SiteOf> m_siteOfAddress;
    // Keys with no stored picture, found so since the last `newTilePass`.
    QSet<QString> m_linkIconsMissing;
    // The last site's key and its answer: tiles of one site mostly come one
    // after another. Forgotten whenever what the answer rests on changes.
    std::optional<std::pair<QString, QIcon>> m_lastSiteIcon;
    struct WaitingSearch {
        QString host, page, key;
    };
    std::deque<WaitingSearch> m_waitingSearches;
    int m_runningSearches = 0;

    // What the tile of a local item was made of, by path: its name, its icon
    // and its picture's key follow from nothing but the path and what a look
    // at it found, so a later rebuild that finds the same takes them again
    // instead of asking the desktop files, icon themes and types once more.
    // Only the picture is looked up each time: it may have come meanwhile.
    struct MadeLocal {
        platform::files::Look look;
        QString name;
        QIcon icon;
        QString pictureKey; // with "icon|" before a folder's; empty for none
        bool folderPicture = false;
        // A web shortcut's address: its tile is its site's.
        std::optional<QString> shortcutAddress{};
        quint64 pass = 0;
    };
    QHash<QString, MadeLocal> m_madeLocal;
    // Launch groups as their entries decode, and the pass that last made one.
    QHash<QString, std::pair<std::optional<tiles::LaunchGroup>, quint64>> m_groupOf;
    quint64 m_tilePass = 0;
    // The last listing of the drives asked of the workers.
    quint64 m_drivesListing = 0;
    // The tile's picture, or a request for it, as the cached ones stand.
    void applyPicture(SwitcherItem& item, const QString& path, const QString& key, bool folder,
                      bool regular);

    // Per path ("icon|" before a folder's), the key of its cached picture.
    QHash<QString, QString> m_thumbnailKeyOf;
    // Cached (path, key) and unavailable keys, oldest first, for trimming.
    std::deque<std::pair<QString, QString>> m_thumbnailOrder;
    std::deque<QString> m_unavailableOrder;

public:
    // ---- Opening the selection (Activate.cpp) ---------------------------------

    // Opens the selected tile: the one routine every way of opening ends in.
    void activateSelected();
    // Escape that nothing in the panel handled: closes the preview, clears the
    // search or closes the panel.
    void escapePressed();
    // The rows were scrolled: the hover preview closes.
    void rowsScrolled();
    // Lists every found file in the found-list window; a beep without any.
    void showAllFound();
    // Opens every member of a launch group; missing ones are named 1 s later.
    void openLaunchGroup(const QString& entry);
    // Counts one opening of `path` for the frequently-used row.
    void recordUse(const QString& path);
    // Plays the launch animation over the visible panel.
    void playJuggler(const QIcon& icon);
    // The path a tile opens: its running application's entry, else its URL's.
    static std::optional<QString> openedPath(const SwitcherItem& tile);
    static constexpr double missingMembersDelay = 1.0;

    // ---- Bringing running applications forward (BringForward.cpp) -----------

    // What a brought-forward application's windows need.
    struct WindowState {
        enum class Kind {
            allMinimized, // real windows, none on screen, all minimised: restore `window`, the last
                          // used
            fine,         // a window is on screen (or nothing can be told)
            noWindows,    // no real window at all: the application is asked again
        };
        Kind kind = Kind::fine;
        platform::WindowId window = platform::noWindow;
        // fine: its real windows on screen, bottom to top.
        std::vector<platform::WindowId> onScreen{};
        bool operator==(const WindowState&) const = default;
    };
    // A look at other applications' windows, made off the main thread on a
    // connection of its own, and what to do with its answer on the main thread.
    struct WindowWork {
        std::function<WindowState(platform::WindowService&)> look;
        std::function<void(const WindowState&)> then;
    };

    static constexpr double handOffMaxWait = 0.8;
    static constexpr double handOffInterval = 1.0 / 60;
    // From the start of a hand-off until the application is in front or the
    // wait is over; a click elsewhere does not close the panel meanwhile.
    bool handingOff = false;
    platform::TimerHandle handOffTimer;
    // Where window work runs; tests run it in place.
    std::function<void(WindowWork)> runWindowWork = [this](WindowWork work) {
        runInBackground(m_services, std::move(work));
    };

    // The running application whose entry is at `path` (cleaned paths compared).
    std::optional<platform::RunningApplication> runningApp(const QString& path);
    // Brings the application's most recent window to the front and raises
    // its others; restores it when all are minimised, starts the entry again
    // when it has none.
    void bringForward(const platform::RunningApplication& app);
    // The panel ignores the mouse until `target` (any other program when
    // none) is in front, at most handOffMaxWait, then steps aside.
    void handOff(std::optional<qint64> target);
    // The state of the real windows of process `pid`: managed, normal or
    // dialog, wider and higher than 60, not fully transparent.
    static WindowState windowState(platform::WindowService& windows, qint64 pid);
    // The program's runner: one background thread with its own connection.
    static void runInBackground(const platform::Services& services, WindowWork work);

private:
    // Launches an application entry or opens anything else; true when
    // something started (only then is the opening counted).
    bool launchOrOpen(const QString& path) const;
};
