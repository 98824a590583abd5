#pragma once

#include "app/model/CustomTab.h"
#include "controller/ControllerPart.h"
#include "controller/Placeholders.h"
#include "rows/Favorites.h"
#include "rows/RowPicker.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

// The controller's part for row editing: its stored properties and operations.
class RowEditingPart : public ControllerPart<RowEditingPart>, public FavoritesReading {
public:
    // The extension of shared-rows files.
    static inline const QString sharedRowsExtension = QStringLiteral("quillomar");

    static inline const QString sharedRowsMarker = QStringLiteral("QuillomarSharedRows");

    // ---- Shared rows (SharedRows.cpp, AddRows.cpp) ----
    // Menu actions: write a shared-rows file, or choose one to read.
    void shareRowsChosen();
    void addSharedRowsChosen();
    // Reads each file in turn and offers its rows; a refused file is told.
    void openSharedRows(const QList<QUrl>& files);
    // Rows from elsewhere: the user picks, then they are added. Ends by
    // showing the panel.
    void pickAndAddRows(const std::vector<CustomTab>& rows, const std::optional<QString>& fromHome,
                        const QString& title, const QString& message);
    struct Report {
        QString title;
        QString text;
    };
    // Adds received rows as new rows, or their items into stored row `into`,
    // as one undo step; entries that cannot be used here are left out and named.
    Report addRows(const std::vector<CustomTab>& rows, const std::optional<QString>& fromHome,
                   std::optional<int> into);
    // A row entry's name and icon for the picker, from what is known without
    // opening anything: web addresses show the browser's icon, files an icon
    // by their name.
    static RowPicker::Label pickerLabel(const QString& entry);
    // The entry to store for a received one, with the sender's home folder
    // moved to this one; nothing when it cannot be used here.
    static std::optional<QString> receivedEntry(const QString& entry,
                                                const std::optional<QString>& fromHome);

    // ---- Website rows from favourites (FavoritesPicker.cpp) ----
    // Runs the favourites picker for stored row `row` (a valid index) and
    // appends the new addresses of the ticked folders as one undo step.
    // True when the user chose Add, false when cancelled.
    bool addFromFavorites(int row);
    void openFullDiskAccess();
    // Shows the program in the file manager; this platform asks no
    // permission for reading browsers' files.
    static void showFullDiskAccessWithQuillomar();

    // ---- Side-by-side lines (RowLines.cpp) -----------------------------------
    // Rows are displayed-row indices (into `rows`); stored indices index
    // `customTabs`. The lines themselves are formed by every rebuild.

    // One place of the line entry list: a stored row, or (no tab) the
    // running-apps row.
    struct LineEntry {
        std::optional<CustomTab> tab;
        bool isRunning() const { return !tab.has_value(); }
    };
    // The stored rows in order with the running-apps row at its position.
    std::vector<LineEntry> lineEntries() const;

    // The stored indices of the parts of displayed row `row`'s line, when it
    // holds at least two stored rows.
    std::optional<std::vector<int>> splitParts(int row) const;
    // Whether `row`'s line holds the running-apps row or a recent-files row.
    bool lineHasRunningApps(int row) const;
    // `row`'s place in the line entry list; nothing for automatic rows.
    std::optional<int> lineEntryIndex(int row) const;
    void splitRow(int row);
    void joinSplitRow(int row);
    void joinWithNeighbor(int row);
    void stackSplitRow(int row);
    // Clears pair identifiers carried by one row only (the running-apps row
    // counted); neither saves nor reloads.
    void tidySplitGroups();

    // The running-apps row's pair identifier: a text that is not empty, else
    // nothing.
    static std::optional<QString> runningPairID();
    static void setRunningPairID(const std::optional<QString>& pid);
    // A new pair identifier: an upper-case UUID of 36 characters. Tests may
    // fix the source; an empty function puts back the random one.
    static QString newPairID();
    static void setPairIDSource(std::function<QString()> source);

    // ---- Moving, combining, placing (RowMoves.cpp) ---------------------------
    // One step of `row` among its neighbours (the context menu's Move Row Up
    // and Down, by -1 and +1).
    void moveRowBy(int row, int by);
    // A row dragged from `from` to `to`, one step at a time, stored and
    // rebuilt once at the end; the walk stops at a step that changes nothing.
    void moveRow(int from, int to);
    bool canCombineRows(int from, int into) const;
    void combineRow(int from, int into);
    bool canPlaceRowBeside(int from, int target) const;
    void placeRowBeside(int from, int target, bool onLeft);

    // ---- Row commands (RowCommands.cpp) --------------------------------------
    static inline const QString runningNameKey = QStringLiteral("runningAppsName");
    void renameRunningRow();
    void renameRow(int customIndex);
    void deleteRow(int customIndex);
    void hideRow(int customIndex);
    // Shows stored row `customIndex`, or every hidden row when none.
    void showRow(std::optional<int> customIndex);
    // Shrinks or expands stored row `customIndex` with every part of its line,
    // or (no index) every shrunk row; never the running-apps row.
    void setRowShrunk(bool shrunk, std::optional<int> customIndex);
    void setRunningShrunk(bool shrunk);
    struct HiddenRow {
        int index;
        QString name;
        std::optional<QString> color;
    };
    std::vector<HiddenRow> hiddenRows() const;
    // The settings menu's Show Row items: the item's data is the stored index
    // of the row to show; anything else shows every hidden row.
    void showRowChosen(const QVariant& data);
    void expandAllRowsChosen();
    // The settings menu's Show Row submenu, made afresh; `parent` owns it.
    class QMenu* makeShowRowMenu(class QWidget* parent);

    // Adds a new stored row at the slot a new-row command chose, else at the
    // end. Choosing a slot comes with the new-row commands (#23); until then
    // every new row goes at the end.
    void addNewTab(CustomTab tab);

    // ---- Filled by the row-editing issue -------------------------------------
    // The footer's New Row button.
    void newRowClicked() { placeholders::reached("newRowClicked"); }
    // The end of the rows view's tile drags; rows are displayed-row indices.
    void dropItem(int fromRow, int fromCol, int toRow, int toCol) {
        (void)fromRow, (void)fromCol, (void)toRow, (void)toCol;
        placeholders::reached("dropItem");
    }
    // The add tile of stored row `custom`: chooses items to add to it.
    void addItems(int custom) {
        (void)custom;
        placeholders::reached("addItems");
    }
};
