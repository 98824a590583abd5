#pragma once

#include "model/CustomTab.h"
#include "model/SwitcherRow.h"
#include "model/TileRef.h"

#include <QString>
#include <optional>
#include <vector>

class ContextMenuQueries;
class QAction;
class QObject;
class QWidget;
namespace platform {
struct RunningApplication;
}

// What the rows-view part needs of the rest of the program.
class ViewNeeds {
public:
    // What the part's queued calls and colour-picker links hold weakly: once
    // it is gone, they do nothing. The part lives no longer than it.
    virtual QObject* owner() = 0;

    // ---- The panel and its rows -------------------------------------------------

    // The shown rows for a change: a row's drawn colour changes without a
    // rebuild.
    virtual std::vector<SwitcherRow>& shownRowsToChange() = 0;
    virtual QString activeWorkspace() const = 0;
    virtual TileRef selection() const = 0;
    // Raises the showing panel and gives it the keyboard again.
    virtual void raiseShowingPanel() = 0;
    // A short note in the search bar's count, when the bar is shown.
    virtual void noteInSearchBar(const QString& text) = 0;

    // ---- Gestures on the rows -----------------------------------------------------

    virtual void hoverTile(int row, int col) = 0;
    virtual void raisePanelToFront() = 0;
    virtual void closePreview() = 0;
    virtual void activateTile(int row, int col) = 0;
    virtual void clickTile(int row, int col, int clickCount) = 0;
    virtual void dropTile(int fromRow, int fromCol, int toRow, int toCol) = 0;
    virtual void moveRow(int from, int to) = 0;
    virtual void combineRow(int from, int into) = 0;
    virtual void placeRowBeside(int from, int target, bool onLeft) = 0;

    // ---- Stored rows and row colours ------------------------------------------------

    // The built-in rows keep their colour in a setting of their own; none
    // removes it.
    virtual void storeRunningRowColor(const std::optional<QString>& color) = 0;
    virtual void storeFrequentRowColor(const std::optional<QString>& color) = 0;
    // A row's colour picker replaces a workspace's: that link ends.
    virtual void endWorkspaceColorLink() = 0;

    // ---- The right-click menu -----------------------------------------------------

    // The answers of the other parts to what the menu asks.
    virtual const ContextMenuQueries& menuQueries() const = 0;
    // The menu's icon size item, owned by `parent`.
    virtual QAction* makeIconSizeItem(QWidget* parent) = 0;
    // Whether `path` lies on a network file system, where nothing is looked at.
    virtual bool isOnNetworkMount(const QString& path) const = 0;

    // The operations the menu's items run, each the one call of its item.
    // Rows: order and side-by-side lines, by displayed row.
    virtual void moveRowBy(int row, int by) = 0;
    virtual void splitRow(int row) = 0;
    virtual void joinSplitRow(int row) = 0;
    virtual void joinWithNeighbor(int row) = 0;
    virtual void stackSplitRow(int row) = 0;
    // Rows by stored index.
    virtual void duplicateRow(int customIndex) = 0;
    virtual void copyRow(int customIndex, const QString& workspaceID) = 0;
    virtual void renameRow(int customIndex) = 0;
    virtual void deleteRow(int customIndex) = 0;
    virtual void hideRow(int customIndex) = 0;
    // Shrinks a stored row, or the running-apps row for none.
    virtual void setRowShrunk(bool shrunk, std::optional<int> customIndex) = 0;
    // New rows.
    virtual void newRow() = 0;
    virtual void newFolderRow() = 0;
    virtual void newWebsitesRow() = 0;
    virtual void newRecentFilesRow() = 0;
    virtual void newDrivesRow() = 0;
    virtual void newRunningAndDrivesRow() = 0;
    virtual void newDockRow() = 0;
    virtual void newRow(const QString& kind, std::optional<int> nextTo, bool below) = 0;
    // Tiles, by displayed row and column.
    virtual void removeItem(int row, int col) = 0;
    virtual void addSeparator(int row, std::optional<int> beforeCol) = 0;
    virtual void newLaunchGroup(int row, std::optional<int> beforeCol) = 0;
    virtual void renameLaunchGroup(int row, int col) = 0;
    virtual void addToLaunchGroup(int row, int col) = 0;
    virtual void removeFromLaunchGroup(int row, int col, int index) = 0;
    virtual void renameWebsite(int row, int col) = 0;
    virtual void ejectDrive(const QString& path) = 0;
    virtual void addDockItems(int row) = 0;
    // The running-apps row.
    virtual void hideFromRunningApps(const platform::RunningApplication& app) = 0;
    virtual void showInRunningApps(const std::optional<QString>& id) = 0;
    virtual void renameRunningRow() = 0;
    virtual bool runningRowShrunk() const = 0;
    virtual void setRunningShrunk(bool shrunk) = 0;
    // Recent-files rows, by stored index.
    virtual void hideRecentFile(const QString& path, int row) = 0;
    virtual void setRecentOnlyApp(const std::optional<QString>& app, int row) = 0;
    virtual void setRecentIconSize(const QString& size, int row) = 0;
    virtual void setRecentRowAppsOnly(bool on, int row) = 0;
    virtual bool isRecentGrouped(int row) const = 0;
    virtual void setRecentGrouped(bool grouped, int row) = 0;
    virtual void clearRecentFiles(int row) = 0;
    virtual void openRecent(const QString& path, const QString& app) = 0;
    // The frequently-used row.
    virtual void forgetFrequent(const std::optional<QString>& path) = 0;
    virtual void clearFrequent() = 0;
    // Drives, by stored index.
    virtual void setDriveIconSize(const QString& size, int row) = 0;
    // Spacing and layout.
    virtual void setSpacing(double spacing) = 0;
    virtual void fitToScreenNow() = 0;
    virtual void switchToSidebar() = 0;
    // The sidebar's side; none for the wide panel.
    virtual void setSidebarSide(const std::optional<QString>& side) = 0;
    virtual void toggleSidebarStaysOpen() = 0;

protected:
    ~ViewNeeds() = default;
};
