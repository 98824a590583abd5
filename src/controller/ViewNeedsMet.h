/*
 * Declares what the rows view may ask of the rest of the program, met by one object that forwards
 * to the controller. The view sees only the ViewNeeds interface, so it does not depend on the
 * controller or on the other parts. Calls fall into groups: rows on show, gestures, colours, the
 * right-click menu's questions, and the menu's operations. The questions are answered by a
 * separate object that is created and owned here and lent to the menu.
 */
#pragma once

#include "view/ViewNeeds.h"

#include <memory>

class QuillomarController;

// The rows-view part's needs, met by the controller. A member rather than a
// base: its names would hide the other parts' own in the controller.
class ViewNeedsMet final : public ViewNeeds {
public:
    // Needs only a reference to the controller, and makes the menu's queries at once, so
    // menuQueries() has an object to return from the start.
    explicit ViewNeedsMet(QuillomarController& c);
    // Defined in the source file, because the header does not define the type that m_queries has
    // to delete.
    ~ViewNeedsMet();
    // Queries belong to one object and are held by a unique_ptr, so a copy could not share them.
    ViewNeedsMet(const ViewNeedsMet&) = delete;
    ViewNeedsMet& operator=(const ViewNeedsMet&) = delete;

    QObject* owner() override;

    // Gives access to the panel's rows themselves; changes made through the reference are not
    // copied back later, they are already in place.
    std::vector<SwitcherRow>& shownRowsToChange() override;
    QString activeWorkspace() const override;
    TileRef selection() const override;
    void raiseShowingPanel() override;
    void noteInSearchBar(const QString& text) override;

    void hoverTile(int row, int col) override;
    void raisePanelToFront() override;
    void closePreview() override;
    void activateTile(int row, int col) override;
    void clickTile(int row, int col, int clickCount) override;
    void dropTile(int fromRow, int fromCol, int toRow, int toCol) override;
    void moveRow(int from, int to) override;
    void combineRow(int from, int into) override;
    void placeRowBeside(int from, int target, bool onLeft) override;

    void storeRunningRowColor(const std::optional<QString>& color) override;
    void storeFrequentRowColor(const std::optional<QString>& color) override;
    void endWorkspaceColorLink() override;

    // Lent, not given: the caller must not keep the reference beyond the life of this object.
    const ContextMenuQueries& menuQueries() const override;
    QAction* makeIconSizeItem(QWidget* parent) override;
    bool isOnNetworkMount(const QString& path) const override;

    // From here down, parameters called row count the rows on show, while customIndex is used for
    // the calls that work on a custom row. The two numberings should not be mixed.
    void moveRowBy(int row, int by) override;
    void splitRow(int row) override;
    void joinSplitRow(int row) override;
    void joinWithNeighbor(int row) override;
    void stackSplitRow(int row) override;
    void duplicateRow(int customIndex) override;
    void copyRow(int customIndex, const QString& workspaceID) override;
    void renameRow(int customIndex) override;
    void deleteRow(int customIndex) override;
    void hideRow(int customIndex) override;
    void setRowShrunk(bool shrunk, std::optional<int> customIndex) override;
    void newRow() override;
    void newFolderRow() override;
    void newWebsitesRow() override;
    void newRecentFilesRow() override;
    void newDrivesRow() override;
    void newRunningAndDrivesRow() override;
    void newDockRow() override;
    // Shares its name with the version above that takes no arguments; the arguments alone decide
    // which one is called.
    void newRow(const QString& kind, std::optional<int> nextTo, bool below) override;
    void removeItem(int row, int col) override;
    void addSeparator(int row, std::optional<int> beforeCol) override;
    void newLaunchGroup(int row, std::optional<int> beforeCol) override;
    void renameLaunchGroup(int row, int col) override;
    void addToLaunchGroup(int row, int col) override;
    void removeFromLaunchGroup(int row, int col, int index) override;
    void renameWebsite(int row, int col) override;
    void ejectDrive(const QString& path) override;
    void addDockItems(int row) override;
    void hideFromRunningApps(const platform::RunningApplication& app) override;
    void showInRunningApps(const std::optional<QString>& id) override;
    void renameRunningRow() override;
    bool runningRowShrunk() const override;
    void setRunningShrunk(bool shrunk) override;
    void hideRecentFile(const QString& path, int row) override;
    void setRecentOnlyApp(const std::optional<QString>& app, int row) override;
    void setRecentIconSize(const QString& size, int row) override;
    void setRecentRowAppsOnly(bool on, int row) override;
    bool isRecentGrouped(int row) const override;
    void setRecentGrouped(bool grouped, int row) override;
    void clearRecentFiles(int row) override;
    void openRecent(const QString& path, const QString& app) override;
    void forgetFrequent(const std::optional<QString>& path) override;
    void clearFrequent() override;
    void setDriveIconSize(const QString& size, int row) override;
    void setSpacing(double spacing) override;
    void fitToScreenNow() override;
    void switchToSidebar() override;
    void setSidebarSide(const std::optional<QString>& side) override;
    void toggleSidebarStaysOpen() override;

private:
    // Not owned; the controller must outlive this object and the queries below, which refer to it
    // as well.
    QuillomarController& m_c;
    // Held by its base type, so the class that answers the queries stays private to the source
    // file.
    std::unique_ptr<ContextMenuQueries> m_queries;
};
