#pragma once

#include "app/model/CustomTab.h"
#include "controller/ControllerPart.h"
#include "controller/Placeholders.h"
#include "rows/Favorites.h"
#include "rows/RowPicker.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

class QMimeData;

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

    // Whether dragged displayed row `from` may be merged into row `into`, or
    // placed beside row `target`; row editing fills them in.
    bool canCombineRows(int from, int into) const {
        (void)from, (void)into;
        return false;
    }
    bool canPlaceRowBeside(int from, int target) const {
        (void)from, (void)target;
        return false;
    }

    // Adds a new stored row at the slot a new-row command chose, else at the
    // end. Choosing a slot comes with the new-row commands (#23); until then
    // every new row goes at the end.
    void addNewTab(CustomTab tab);

    // ---- Drops from other programs (DroppedItems.cpp) ----
    // The row entries a drag carries: files and folders as paths, web
    // shortcut files as the address they hold, web addresses; plain text only
    // when nothing else gave an entry, and then only as one web address.
    static QStringList droppedEntries(const QMimeData& data);
    // Adds the entries displayed row `row` takes, before its tile at `col`
    // (after the last for any other column), as one undo step; entries the
    // row held already move there. Answers how many it added.
    int addDropped(const QStringList& entries, int row, int col);

    // ---- Filled by the row-editing issue -------------------------------------
    // The footer's New Row button.
    void newRowClicked() { placeholders::reached("newRowClicked"); }
    // The ends of the rows view's drags and of its colour menu's shape items.
    // Rows are displayed-row indices; `customIndex` a stored-row index.
    void dropItem(int fromRow, int fromCol, int toRow, int toCol) {
        (void)fromRow, (void)fromCol, (void)toRow, (void)toCol;
        placeholders::reached("dropItem");
    }
    void moveRow(int from, int to) {
        (void)from, (void)to;
        placeholders::reached("moveRow");
    }
    void combineRow(int from, int into) {
        (void)from, (void)into;
        placeholders::reached("combineRow");
    }
    void placeRowBeside(int from, int target, bool onLeft) {
        (void)from, (void)target, (void)onLeft;
        placeholders::reached("placeRowBeside");
    }
    void setRowShrunk(bool shrunk, std::optional<int> customIndex) {
        (void)shrunk, (void)customIndex;
        placeholders::reached("setRowShrunk");
    }
    void setRunningShrunk(bool shrunk) {
        (void)shrunk;
        placeholders::reached("setRunningShrunk");
    }
    void renameRunningRow() { placeholders::reached("renameRunningRow"); }
    void splitRow(int row) {
        (void)row;
        placeholders::reached("splitRow");
    }
    void joinWithNeighbor(int row) {
        (void)row;
        placeholders::reached("joinWithNeighbor");
    }
    void joinSplitRow(int row) {
        (void)row;
        placeholders::reached("joinSplitRow");
    }
    void stackSplitRow(int row) {
        (void)row;
        placeholders::reached("stackSplitRow");
    }
    void hideRow(int customIndex) {
        (void)customIndex;
        placeholders::reached("hideRow");
    }
    // Whether the side-by-side line of displayed row `row` holds the
    // running-apps row.
    bool lineHasRunningApps(int row) const {
        (void)row;
        return false;
    }
    // The add tile of stored row `custom`: chooses items to add to it.
    void addItems(int custom) {
        (void)custom;
        placeholders::reached("addItems");
    }
};
