/*
 * Stands in for three interfaces with a single object that a test fills beforehand and reads
 * afterwards. Questions are answered from plain fields, while most operations go through shown()
 * and note() and end up as text in `calls`, in the order they were made. A recorded operation
 * changes no other field, so a later question still gets the answer the test set up. The two color
 * stores write to fields instead, and three calls that the part is not expected to make fail the
 * test on the spot.
 */
#pragma once

#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "platform/RunningApplication.h"
#include "view/ContextMenu.h"
#include "view/ViewNeeds.h"

#include <QAction>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace test {

// The rest of the program as the rows-view part sees it, without a
// controller: each operation is written down in `calls` as its name and
// arguments ("renameRow 2"), the panel never comes up, and the displayed and
// stored rows are plain lists.
struct FakeViewNeeds final : ViewNeeds, PanelShowing, RowStore {
    // Handed out by owner(). As a QObject it takes its children and the connections made with it
    // as context along when the fake is destroyed.
    QObject context;
    QStringList calls;
    // Backs both shownRows and shownRowsToChange, so a change made through the second is seen by
    // the first at once.
    std::vector<SwitcherRow> rows;
    // Reached through rowsToChange alone. The read-only storedRows counts as a failure and does
    // not return this list.
    std::vector<CustomTab> stored;
    QString workspace = QStringLiteral("main");
    // Starts at an index that no row or column has, so nothing is selected until a test says so.
    TileRef selected{-1, -1};
    bool showing = false;
    // Storing "no color" leaves the same empty value as never storing. A test that checks clearing
    // has to put a color here first.
    std::optional<QString> runningColor, frequentColor;
    bool runningShrunk = false, recentGrouped = false;
    QSet<QString> remote;
    // Answers every question with "nothing" but which actions are built.
    struct Queries final : ContextMenuQueries {
        // Says yes whatever the action, so no menu entry is left out for not being built.
        bool built(const QString&) const override { return true; }
    } queries;

    static QString shown(int v) { return QString::number(v); }
    // QString::number keeps six significant digits and drops trailing zeros, so 12.0 is written
    // "12", just like the int, and 12.5 stays "12.5".
    static QString shown(double v) { return QString::number(v); }
    // A bare string literal would land here and be written "true", because C++ prefers pointer to
    // bool over a conversion to QString. Pass a QString to get the text.
    static QString shown(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
    // The quotes keep an empty string visible as "" and tell the text "none" from a missing value,
    // which is written without quotes.
    static QString shown(const QString& v) { return u'"' + v + u'"'; }
    static QString shown(const std::optional<QString>& v) {
        return v ? shown(*v) : QStringLiteral("none");
    }
    static QString shown(std::optional<int> v) { return v ? shown(*v) : QStringLiteral("none"); }
    // The cast settles the choice on the int overload. The pid is the one part of the application
    // that is recorded.
    static QString shown(const platform::RunningApplication& app) {
        return QStringLiteral("pid:") + shown(int(app.pid));
    }
    // Without arguments the name stands alone with no space after it. With them it reads like
    // "moveRow 0 2", which a test has to match exactly.
    void note(const QString& name, const QStringList& args) {
        calls << (args.isEmpty() ? name : name + u' ' + args.join(u' '));
    }

    QObject* owner() override { return &context; }
    const std::vector<CustomTab>& storedRows() const override {
        // A reference is returned, so the list has to outlive the call. ADD_FAILURE marks the test
        // as failed but lets it run on, so the caller still needs something valid to read.
        static const std::vector<CustomTab> none;
        ADD_FAILURE() << "the part reads the stored rows";
        return none;
    }
    void rememberRowEdit(const QString&) override {
        ADD_FAILURE() << "the part remembers a row edit";
    }
    const std::vector<SwitcherRow>& shownRows() const override { return rows; }
    std::vector<SwitcherRow>& shownRowsToChange() override { return rows; }
    QString activeWorkspace() const override { return workspace; }
    TileRef selection() const override { return selected; }
    void showPanel() override { ADD_FAILURE() << "the part shows the panel"; }
    // Follows the field and nothing else. putPanelAway and stepPanelAside are written down without
    // clearing it, so a test that needs the panel gone afterwards sets it itself.
    bool panelShowing() const override { return showing; }
    void putPanelAway() override { note(QStringLiteral("putPanelAway"), {}); }
    void stepPanelAside() override { note(QStringLiteral("stepPanelAside"), {}); }
    void bringProgramForward() override { note(QStringLiteral("bringProgramForward"), {}); }
    void raiseShowingPanel() override { note(QStringLiteral("raiseShowingPanel"), {}); }
    void noteInSearchBar(const QString& text) override {
        note(QStringLiteral("noteInSearchBar"), {shown(text)});
    }
    void hoverTile(int row, int col) override {
        note(QStringLiteral("hoverTile"), {shown(row), shown(col)});
    }
    void raisePanelToFront() override { note(QStringLiteral("raisePanelToFront"), {}); }
    void closePreview() override { note(QStringLiteral("closePreview"), {}); }
    void activateTile(int row, int col) override {
        note(QStringLiteral("activateTile"), {shown(row), shown(col)});
    }
    void clickTile(int row, int col, int clickCount) override {
        note(QStringLiteral("clickTile"), {shown(row), shown(col), shown(clickCount)});
    }
    // The source comes before the target: "dropTile 0 1 2 3" is a drop from row 0, column 1 to row
    // 2, column 3.
    void dropTile(int fromRow, int fromCol, int toRow, int toCol) override {
        note(QStringLiteral("dropTile"),
             {shown(fromRow), shown(fromCol), shown(toRow), shown(toCol)});
    }
    void moveRow(int from, int to) override {
        note(QStringLiteral("moveRow"), {shown(from), shown(to)});
    }
    void combineRow(int from, int into) override {
        note(QStringLiteral("combineRow"), {shown(from), shown(into)});
    }
    // The side is written as a bool, so "placeRowBeside 0 1 true" puts row 0 to the left of row 1.
    void placeRowBeside(int from, int target, bool onLeft) override {
        note(QStringLiteral("placeRowBeside"), {shown(from), shown(target), shown(onLeft)});
    }
    // Edits land in `stored` at once, before any storeRows. To check that an edit was also saved,
    // look for "storeRows" in the calls.
    std::vector<CustomTab>& rowsToChange() override { return stored; }
    void storeRows() override { note(QStringLiteral("storeRows"), {}); }
    // Leaves no line in `calls`, so check the field. The same holds for the frequent row's color
    // below.
    void storeRunningRowColor(const std::optional<QString>& color) override {
        runningColor = color;
    }
    void storeFrequentRowColor(const std::optional<QString>& color) override {
        frequentColor = color;
    }
    void endWorkspaceColorLink() override { note(QStringLiteral("endWorkspaceColorLink"), {}); }
    const ContextMenuQueries& menuQueries() const override { return queries; }
    QAction* makeIconSizeItem(QWidget* parent) override {
        calls << QStringLiteral("makeIconSizeItem");
        // The parent owns the new action and deletes it. With a null parent that duty falls to the
        // caller.
        return new QAction(QStringLiteral("Icon Size"), parent);
    }
    // Compares the whole string, so a path inside a listed folder does not count as remote unless
    // it is listed too.
    bool isOnNetworkMount(const QString& path) const override { return remote.contains(path); }
    // The second number is a distance, not a row: "moveRowBy 2 -1" moves row 2 by minus one.
    void moveRowBy(int row, int by) override {
        note(QStringLiteral("moveRowBy"), {shown(row), shown(by)});
    }
    void splitRow(int row) override { note(QStringLiteral("splitRow"), {shown(row)}); }
    void joinSplitRow(int row) override { note(QStringLiteral("joinSplitRow"), {shown(row)}); }
    void joinWithNeighbor(int row) override {
        note(QStringLiteral("joinWithNeighbor"), {shown(row)});
    }
    void stackSplitRow(int row) override { note(QStringLiteral("stackSplitRow"), {shown(row)}); }
    // Takes a custom index, where splitRow and its neighbors take a row. Both are written as bare
    // numbers, so a test tells them apart by giving the two different values.
    void duplicateRow(int customIndex) override {
        note(QStringLiteral("duplicateRow"), {shown(customIndex)});
    }
    void copyRow(int customIndex, const QString& workspaceID) override {
        note(QStringLiteral("copyRow"), {shown(customIndex), shown(workspaceID)});
    }
    void renameRow(int customIndex) override {
        note(QStringLiteral("renameRow"), {shown(customIndex)});
    }
    void deleteRow(int customIndex) override {
        note(QStringLiteral("deleteRow"), {shown(customIndex)});
    }
    void hideRow(int customIndex) override {
        note(QStringLiteral("hideRow"), {shown(customIndex)});
    }
    // The flag is written before the index, as in "setRowShrunk true 2", and a missing index gives
    // "setRowShrunk true none".
    void setRowShrunk(bool shrunk, std::optional<int> customIndex) override {
        note(QStringLiteral("setRowShrunk"), {shown(shrunk), shown(customIndex)});
    }
    void newRow() override { note(QStringLiteral("newRow"), {}); }
    void newFolderRow() override { note(QStringLiteral("newFolderRow"), {}); }
    void newWebsitesRow() override { note(QStringLiteral("newWebsitesRow"), {}); }
    void newRecentFilesRow() override { note(QStringLiteral("newRecentFilesRow"), {}); }
    void newDrivesRow() override { note(QStringLiteral("newDrivesRow"), {}); }
    void newRunningAndDrivesRow() override { note(QStringLiteral("newRunningAndDrivesRow"), {}); }
    void newDockRow() override { note(QStringLiteral("newDockRow"), {}); }
    // Shares its name in `calls` with the plain newRow above. The arguments tell them apart, as
    // the plain one is written as "newRow" alone.
    void newRow(const QString& kind, std::optional<int> nextTo, bool below) override {
        note(QStringLiteral("newRow"), {shown(kind), shown(nextTo), shown(below)});
    }
    void removeItem(int row, int col) override {
        note(QStringLiteral("removeItem"), {shown(row), shown(col)});
    }
    // Column 0 and no column are different requests: "addSeparator 1 0" names the first place,
    // "addSeparator 1 none" leaves the place open.
    void addSeparator(int row, std::optional<int> beforeCol) override {
        note(QStringLiteral("addSeparator"), {shown(row), shown(beforeCol)});
    }
    void newLaunchGroup(int row, std::optional<int> beforeCol) override {
        note(QStringLiteral("newLaunchGroup"), {shown(row), shown(beforeCol)});
    }
    void renameLaunchGroup(int row, int col) override {
        note(QStringLiteral("renameLaunchGroup"), {shown(row), shown(col)});
    }
    void addToLaunchGroup(int row, int col) override {
        note(QStringLiteral("addToLaunchGroup"), {shown(row), shown(col)});
    }
    // Three numbers in the order row, column, then the index within the group.
    void removeFromLaunchGroup(int row, int col, int index) override {
        note(QStringLiteral("removeFromLaunchGroup"), {shown(row), shown(col), shown(index)});
    }
    void renameWebsite(int row, int col) override {
        note(QStringLiteral("renameWebsite"), {shown(row), shown(col)});
    }
    void ejectDrive(const QString& path) override {
        note(QStringLiteral("ejectDrive"), {shown(path)});
    }
    void addDockItems(int row) override { note(QStringLiteral("addDockItems"), {shown(row)}); }
    void hideFromRunningApps(const platform::RunningApplication& app) override {
        note(QStringLiteral("hideFromRunningApps"), {shown(app)});
    }
    // A missing id is written as "showInRunningApps none", while an id stands in quotes.
    void showInRunningApps(const std::optional<QString>& id) override {
        note(QStringLiteral("showInRunningApps"), {shown(id)});
    }
    void renameRunningRow() override { note(QStringLiteral("renameRunningRow"), {}); }
    bool runningRowShrunk() const override { return runningShrunk; }
    // Leaves runningShrunk as it was, so runningRowShrunk keeps giving the value the test chose.
    void setRunningShrunk(bool shrunk) override {
        note(QStringLiteral("setRunningShrunk"), {shown(shrunk)});
    }
    void hideRecentFile(const QString& path, int row) override {
        note(QStringLiteral("hideRecentFile"), {shown(path), shown(row)});
    }
    void setRecentOnlyApp(const std::optional<QString>& app, int row) override {
        note(QStringLiteral("setRecentOnlyApp"), {shown(app), shown(row)});
    }
    void setRecentIconSize(const QString& size, int row) override {
        note(QStringLiteral("setRecentIconSize"), {shown(size), shown(row)});
    }
    void setRecentRowAppsOnly(bool on, int row) override {
        note(QStringLiteral("setRecentRowAppsOnly"), {shown(on), shown(row)});
    }
    // One answer serves whatever row is asked about, so two recent rows cannot differ here.
    bool isRecentGrouped(int) const override { return recentGrouped; }
    void setRecentGrouped(bool grouped, int row) override {
        note(QStringLiteral("setRecentGrouped"), {shown(grouped), shown(row)});
    }
    void clearRecentFiles(int row) override {
        note(QStringLiteral("clearRecentFiles"), {shown(row)});
    }
    void openRecent(const QString& path, const QString& app) override {
        note(QStringLiteral("openRecent"), {shown(path), shown(app)});
    }
    // No path is recorded as "forgetFrequent none", a different line from the "clearFrequent" of
    // the next method.
    void forgetFrequent(const std::optional<QString>& path) override {
        note(QStringLiteral("forgetFrequent"), {shown(path)});
    }
    void clearFrequent() override { note(QStringLiteral("clearFrequent"), {}); }
    void setDriveIconSize(const QString& size, int row) override {
        note(QStringLiteral("setDriveIconSize"), {shown(size), shown(row)});
    }
    // Goes through the double overload, so a computed 0.1 + 0.2 is written "0.3" and needs no
    // tolerance in the comparison.
    void setSpacing(double spacing) override {
        note(QStringLiteral("setSpacing"), {shown(spacing)});
    }
    void fitToScreenNow() override { note(QStringLiteral("fitToScreenNow"), {}); }
    void switchToSidebar() override { note(QStringLiteral("switchToSidebar"), {}); }
    void setSidebarSide(const std::optional<QString>& side) override {
        note(QStringLiteral("setSidebarSide"), {shown(side)});
    }
    void toggleSidebarStaysOpen() override { note(QStringLiteral("toggleSidebarStaysOpen"), {}); }
};

} // namespace test
