/*
 * Connects the rows view to the rest of the program in two ways. Gestures and menu commands go
 * through ViewNeedsMet, which forwards them to the row editing, tiles, recent, search, panel or
 * workspaces part. Questions the right-click menu asks while it is being built go through
 * MenuQueries, which also turns the other parts' types into the menu's own. Both hold the same
 * controller, so they see the same state. Row and column numbers are passed on unchecked; the
 * receiving part has to deal with one that is out of range.
 */
#include "controller/ViewNeedsMet.h"

#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "model/RunningAppsKeys.h"
#include "model/TileKinds.h"
#include "panel/PanelPart.h"
#include "platform/RunningApplications.h"
#include "platform/SettingsStore.h"
#include "recent/RecentPart.h"
#include "rows/RowEditingPart.h"
#include "search/SearchPart.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TileNames.h"
#include "tiles/TilesPart.h"
#include "view/ContextActions.h"
#include "view/ContextMenu.h"
#include "view/ViewPart.h"
#include "workspaces/WorkspacesPart.h"

#include <QHash>
#include <QLabel>

namespace {

// The other parts' answers to the right-click menu's questions.
class MenuQueries final : public ContextMenuQueries {
public:
    // Only stores the reference and calls nothing on it, so this can run while the controller is
    // still being constructed.
    explicit MenuQueries(QuillomarController& c) : c(c) {}

    bool built(const QString& action) const override { return contextActions::built(action); }
    std::optional<QUrl> finderURL(const SwitcherItem& item) const override {
        return ViewPart::finderURL(item);
    }
    bool isAppBundle(const QString& path) const override { return tiles::isAppBundle(path); }
    std::optional<QStringList> recentFiles(const QString& app) const override {
        return c.recent().recentFiles(app);
    }
    // Joins two lists by application identifier: the running applications supply the bundle paths,
    // the hidden ones supply the order and the names. The result has one entry for each hidden
    // application, running or not.
    std::vector<HiddenApp> hiddenRunningApps() const override {
        // An application is found by its identifier among those running; a
        // hidden one that is not running shows no icon.
        QHash<QString, QString> entries;
        // Applications without a bundle path are left out of the table. If two running ones share
        // an identifier, the later insert replaces the earlier, so the last path listed is used.
        for (const auto& app : platform::RunningApplications::of(c.services()).list())
            if (app.bundlePath)
                entries.insert(TilesPart::runningAppID(app), *app.bundlePath);
        std::vector<HiddenApp> out;
        // value() gives an empty string for an identifier that is not in the table and does not
        // add it. With A and B hidden and only A running, A gets its bundle path and B an empty
        // one, and both are listed.
        for (const auto& app : TilesPart::hiddenRunningApps(c.services()))
            out.push_back({app.id, app.name, entries.value(app.id)});
        return out;
    }
    // The panel part supplies the item through makeIconSizeItem(), so the menu can count on having
    // it.
    bool hasIconSizeItem() const override { return true; }
    // Copies name and width into the menu's own type, in the order of
    // PanelMetrics::spacingChoices. Which one is current is answered separately by
    // spacingSetting().
    std::vector<Spacing> spacingChoices() const override {
        std::vector<Spacing> out;
        for (const auto& s : PanelMetrics::spacingChoices)
            out.push_back({s.name, s.width});
        return out;
    }
    double spacingSetting() const override { return c.panel().spacingSetting(); }
    std::optional<QString> recentOnlyApp(int row) const override {
        return c.recent().recentOnlyApp(row);
    }
    bool isRecentRowAppsOnly(int row) const override { return c.recent().isRecentRowAppsOnly(row); }
    QString recentIconSize(int row) const override { return c.recent().recentIconSize(row); }
    bool isRecentGrouped(int row) const override { return c.recent().isRecentGrouped(row); }
    QString appName(const QString& path) const override { return RecentPart::appName(path); }
    // Asked of the controller itself rather than of one part.
    bool lineHasRunningApps(int row) const override { return c.lineHasRunningApps(row); }
    // Only the identifier and the name are carried over, as the menu's type does not hold the rest
    // of a workspace.
    std::vector<Workspace> otherWorkspaces() const override {
        std::vector<Workspace> out;
        for (const auto& w : c.workspacesPart().otherWorkspaces())
            out.push_back({w.id, w.name});
        return out;
    }
    bool isEjectable(const QString& path) const override {
        return TilesPart::isEjectable(c.services(), path);
    }
    // The order of the two tests matters: for a remote path the first is false and && stops there,
    // so tiles::isDrive() is not called. A local path goes on to the second test, which decides.
    bool isDrive(const QString& path) const override {
        // A path on a network file system is never looked at here: a server
        // that is gone would hold the menu (and the panel) for minutes.
        return !c.tiles().networkEntries.isRemote(path) && tiles::isDrive(path);
    }
    QString driveIconSize(int row) const override { return c.tiles().driveIconSize(row); }
    bool isWebLinkEntry(const QString& entry) const override {
        return tiles::isWebLinkEntry(entry);
    }
    bool isGroupEntry(const QString& entry) const override { return tiles::isGroupEntry(entry); }
    // An entry that cannot be decoded as a group gives nullopt, not an empty list. A group holding
    // two paths gives a list of those two; whatever else was decoded with them is dropped.
    std::optional<QStringList> groupMembers(const QString& entry) const override {
        const auto group = tiles::decodeGroup(entry);
        return group ? std::optional(group->paths) : std::nullopt;
    }
    QString shortName(const QString& path) const override { return tiles::shortName(path); }

private:
    // Not owned; the queries are destroyed with the ViewNeedsMet that made them.
    QuillomarController& c;
};

// A built-in row's colour setting: none removes it.
void storeOrRemove(const platform::Services& services, const QString& key,
                   const std::optional<QString>& color) {
    // Only a missing colour removes the key. An empty string is still a value and is stored, so a
    // caller that wants the setting gone must pass nullopt.
    platform::SettingsStore& store = platform::SettingsStore::of(services);
    if (color)
        store.set(key, *color);
    else
        store.remove(key);
}

} // namespace

// Both members take the parameter c, so neither depends on the other being initialized first. The
// queries are made once and reused for every menu.
ViewNeedsMet::ViewNeedsMet(QuillomarController& c)
    : m_c(c), m_queries(std::make_unique<MenuQueries>(c)) {}

// Defined here, where ContextMenuQueries is a complete type, because destroying the unique_ptr has
// to delete one.
ViewNeedsMet::~ViewNeedsMet() = default;

QObject* ViewNeedsMet::owner() {
    return &m_c;
}

// ---- The panel and its rows -----------------------------------------------------

std::vector<SwitcherRow>& ViewNeedsMet::shownRowsToChange() {
    // The same vector that TilesNeedsMet hands to the tiles part, so a change made by either part
    // is seen by the other.
    return m_c.panel().rows;
}
QString ViewNeedsMet::activeWorkspace() const {
    return m_c.workspacesPart().activeWorkspaceID;
}
TileRef ViewNeedsMet::selection() const {
    return m_c.selection();
}
// Goes to the controller, unlike raisePanelToFront() below, which goes straight to the panel part.
// The two are separate operations and should not be swapped.
void ViewNeedsMet::raiseShowingPanel() {
    m_c.raiseShowingPanel();
}
void ViewNeedsMet::noteInSearchBar(const QString& text) {
    // The text is dropped unless the search bar is showing and its count label exists. It
    // overwrites whatever the label said, and nothing here puts the old text back.
    if (m_c.panel().showsSearchBar() && m_c.panel().searchCountLabel)
        m_c.panel().searchCountLabel->setText(text);
}

// ---- Gestures on the rows -------------------------------------------------------

void ViewNeedsMet::hoverTile(int row, int col) {
    m_c.panel().setHovered(row, col);
}
void ViewNeedsMet::raisePanelToFront() {
    m_c.panel().raisePanelToFront();
}
void ViewNeedsMet::closePreview() {
    m_c.search().closePreview();
}
// Opening and clicking a tile both go through the search part, even when the tile is not a search
// result.
void ViewNeedsMet::activateTile(int row, int col) {
    m_c.search().activate(row, col);
}
void ViewNeedsMet::clickTile(int row, int col, int clickCount) {
    m_c.search().clickTile(row, col, clickCount);
}
void ViewNeedsMet::dropTile(int fromRow, int fromCol, int toRow, int toCol) {
    m_c.rowEditing().dropItem(fromRow, fromCol, toRow, toCol);
}
void ViewNeedsMet::moveRow(int from, int to) {
    m_c.rowEditing().moveRow(from, to);
}
// The two numbers are not interchangeable: the first is the row being moved, the second the row
// that takes it in.
void ViewNeedsMet::combineRow(int from, int into) {
    m_c.rowEditing().combineRow(from, into);
}
void ViewNeedsMet::placeRowBeside(int from, int target, bool onLeft) {
    m_c.rowEditing().placeRowBeside(from, target, onLeft);
}

// ---- Stored rows and row colours ------------------------------------------------

void ViewNeedsMet::storeRunningRowColor(const std::optional<QString>& color) {
    storeOrRemove(m_c.services(), runningapps::colorKey, color);
}
void ViewNeedsMet::storeFrequentRowColor(const std::optional<QString>& color) {
    storeOrRemove(m_c.services(), RecentPart::frequentColorKey, color);
}
// SummonNeedsMet::panelHeldOpen() counts this link as a reason to keep the panel open, so
// resetting it also ends that reason.
void ViewNeedsMet::endWorkspaceColorLink() {
    m_c.workspacesPart().colorPanelWorkspace.reset();
}

// ---- The right-click menu -------------------------------------------------------

const ContextMenuQueries& ViewNeedsMet::menuQueries() const {
    // The reference stays valid as long as this object lives, as the queries are never replaced
    // after construction.
    return *m_queries;
}
QAction* ViewNeedsMet::makeIconSizeItem(QWidget* parent) {
    return m_c.panel().makeIconSizeItem(parent);
}
// The same test that MenuQueries::isDrive() makes first, offered on its own so that the view can
// avoid touching such a path.
bool ViewNeedsMet::isOnNetworkMount(const QString& path) const {
    return m_c.tiles().networkEntries.isRemote(path);
}

// ---- The menu's operations ------------------------------------------------------

void ViewNeedsMet::moveRowBy(int row, int by) {
    m_c.rowEditing().moveRowBy(row, by);
}
void ViewNeedsMet::splitRow(int row) {
    m_c.rowEditing().splitRow(row);
}
void ViewNeedsMet::joinSplitRow(int row) {
    m_c.rowEditing().joinSplitRow(row);
}
void ViewNeedsMet::joinWithNeighbor(int row) {
    m_c.rowEditing().joinWithNeighbor(row);
}
void ViewNeedsMet::stackSplitRow(int row) {
    m_c.rowEditing().stackSplitRow(row);
}
void ViewNeedsMet::duplicateRow(int customIndex) {
    m_c.rowEditing().duplicateRow(customIndex);
}
// The index names the row to copy and the identifier the workspace it goes to.
void ViewNeedsMet::copyRow(int customIndex, const QString& workspaceID) {
    m_c.rowEditing().copyRow(customIndex, workspaceID);
}
void ViewNeedsMet::renameRow(int customIndex) {
    m_c.rowEditing().renameRow(customIndex);
}
void ViewNeedsMet::deleteRow(int customIndex) {
    m_c.rowEditing().deleteRow(customIndex);
}
void ViewNeedsMet::hideRow(int customIndex) {
    m_c.rowEditing().hideRow(customIndex);
}
// The index is optional and is passed on as it is, so the row editing part decides what a missing
// one means. The running row has its own call, setRunningShrunk().
void ViewNeedsMet::setRowShrunk(bool shrunk, std::optional<int> customIndex) {
    m_c.rowEditing().setRowShrunk(shrunk, customIndex);
}
void ViewNeedsMet::newRow() {
    m_c.rowEditing().newRow();
}
void ViewNeedsMet::newFolderRow() {
    m_c.rowEditing().newFolderRow();
}
void ViewNeedsMet::newWebsitesRow() {
    m_c.rowEditing().newWebsitesRow();
}
void ViewNeedsMet::newRecentFilesRow() {
    m_c.rowEditing().newRecentFilesRow();
}
// The drives, running-and-drives and Dock rows are made by the tiles part; the other new rows come
// from row editing.
void ViewNeedsMet::newDrivesRow() {
    m_c.tiles().newDrivesRow();
}
void ViewNeedsMet::newRunningAndDrivesRow() {
    m_c.tiles().newRunningAndDrivesRow();
}
void ViewNeedsMet::newDockRow() {
    m_c.tiles().newDockRow();
}
// The general form of newRow(), which carries a kind and a place. The version without arguments
// forwards to its own overload in row editing and passes no defaults from here.
void ViewNeedsMet::newRow(const QString& kind, std::optional<int> nextTo, bool below) {
    m_c.rowEditing().newRow(kind, nextTo, below);
}
void ViewNeedsMet::removeItem(int row, int col) {
    m_c.rowEditing().removeItem(row, col);
}
// A missing column means no tile was named to insert before; the choice of place is then left to
// the tiles part.
void ViewNeedsMet::addSeparator(int row, std::optional<int> beforeCol) {
    m_c.tiles().addSeparator(row, beforeCol);
}
void ViewNeedsMet::newLaunchGroup(int row, std::optional<int> beforeCol) {
    m_c.tiles().newLaunchGroup(row, beforeCol);
}
void ViewNeedsMet::renameLaunchGroup(int row, int col) {
    m_c.tiles().renameLaunchGroup(row, col);
}
void ViewNeedsMet::addToLaunchGroup(int row, int col) {
    m_c.tiles().addToLaunchGroup(row, col);
}
// Takes three positions: the row and column find the group's tile, and the index finds the member
// inside that group.
void ViewNeedsMet::removeFromLaunchGroup(int row, int col, int index) {
    m_c.tiles().removeFromLaunchGroup(row, col, index);
}
void ViewNeedsMet::renameWebsite(int row, int col) {
    m_c.tiles().renameWebsite(row, col);
}
void ViewNeedsMet::ejectDrive(const QString& path) {
    m_c.tiles().ejectDrive(path);
}
void ViewNeedsMet::addDockItems(int row) {
    m_c.tiles().addDockItems(row);
}
void ViewNeedsMet::hideFromRunningApps(const platform::RunningApplication& app) {
    m_c.tiles().hideFromRunningApps(app);
}
// Undoes hideFromRunningApps(), but takes an identifier instead of a running application, since a
// hidden one may no longer be running.
void ViewNeedsMet::showInRunningApps(const std::optional<QString>& id) {
    m_c.tiles().showInRunningApps(id);
}
void ViewNeedsMet::renameRunningRow() {
    m_c.rowEditing().renameRunningRow();
}
bool ViewNeedsMet::runningRowShrunk() const {
    return m_c.panel().runningRowShrunk();
}
void ViewNeedsMet::setRunningShrunk(bool shrunk) {
    m_c.rowEditing().setRunningShrunk(shrunk);
}
void ViewNeedsMet::hideRecentFile(const QString& path, int row) {
    m_c.recent().hideRecentFile(path, row);
}
void ViewNeedsMet::setRecentOnlyApp(const std::optional<QString>& app, int row) {
    m_c.recent().setRecentOnlyApp(app, row);
}
void ViewNeedsMet::setRecentIconSize(const QString& size, int row) {
    m_c.recent().setRecentIconSize(size, row);
}
void ViewNeedsMet::setRecentRowAppsOnly(bool on, int row) {
    m_c.recent().setRecentRowAppsOnly(on, row);
}
// Gives the same answer as the query of this name in MenuQueries, as both ask the recent part.
bool ViewNeedsMet::isRecentGrouped(int row) const {
    return m_c.recent().isRecentGrouped(row);
}
void ViewNeedsMet::setRecentGrouped(bool grouped, int row) {
    m_c.recent().setRecentGrouped(grouped, row);
}
void ViewNeedsMet::clearRecentFiles(int row) {
    m_c.recent().clearRecentFiles(row);
}
void ViewNeedsMet::openRecent(const QString& path, const QString& app) {
    m_c.recent().openRecent(path, app);
}
// The path is optional here and goes on unchanged; clearing the whole list has its own call,
// clearFrequent().
void ViewNeedsMet::forgetFrequent(const std::optional<QString>& path) {
    m_c.recent().forgetFrequent(path);
}
void ViewNeedsMet::clearFrequent() {
    m_c.recent().clearFrequent();
}
void ViewNeedsMet::setDriveIconSize(const QString& size, int row) {
    m_c.tiles().setDriveIconSize(size, row);
}
void ViewNeedsMet::setSpacing(double spacing) {
    m_c.panel().setSpacing(spacing);
}
void ViewNeedsMet::fitToScreenNow() {
    m_c.panel().fitToScreenNow();
}
void ViewNeedsMet::switchToSidebar() {
    m_c.panel().switchToSidebar();
}
// Goes through the panel part, not straight to the settings store as
// SummonNeedsMet::storeSidebarSide() does.
void ViewNeedsMet::setSidebarSide(const std::optional<QString>& side) {
    m_c.panel().setSidebarSide(side);
}
void ViewNeedsMet::toggleSidebarStaysOpen() {
    m_c.panel().toggleSidebarStaysOpen();
}
