#pragma once

#include "model/CustomTab.h"
#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "model/SwitcherRow.h"
#include "platform/Services.h"
#include "rows/Favorites.h"
#include "rows/RowPicker.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QWidget;
class QMimeData;
class RowsNeeds;

// The controller's part for row editing: its stored properties and
// operations. It reaches the rest only through its needs. Main thread.
class RowEditingPart : public FavoritesReading {
public:
    RowEditingPart(RowsNeeds& needs, PanelShowing& panel, RowStore& rows,
                   const platform::Services& services)
        : m_needs(needs), m_panel(panel), m_rows(rows), m_services(services) {}
    RowEditingPart(const RowEditingPart&) = delete;
    RowEditingPart& operator=(const RowEditingPart&) = delete;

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
    // Entries the picker already examined are taken as found, without asking
    // the file system again on the main thread.
    Report addRows(const std::vector<CustomTab>& rows, const std::optional<QString>& fromHome,
                   std::optional<int> into, const QHash<QString, RowPicker::Found>& examined = {});
    // A row entry's name and icon for the picker, from what is known without
    // opening anything: web addresses show the browser's icon, files an icon
    // by their name.
    static RowPicker::Label pickerLabel(const platform::Services& services, const QString& entry);
    // The same in two steps, for the picker: what the file system says of a
    // row's own entry, or of a received one (any thread, however slow), and
    // then its name and icon (main thread, no file system).
    static RowPicker::Found examineOwn(const QString& entry);
    static RowPicker::Found examineReceived(const platform::Places& places, const QString& entry,
                                            const std::optional<QString>& fromHome);
    static RowPicker::Label pickerLabelOf(const platform::Services& services,
                                          const RowPicker::Found& found);
    // The entry to store for a received one, with the sender's home folder
    // moved to the home of `places`; nothing when it cannot be used here.
    static std::optional<QString> receivedEntry(const platform::Places& places,
                                                const QString& entry,
                                                const std::optional<QString>& fromHome);

    // ---- Website rows from favourites (FavoritesPicker.cpp) ----
    // Runs the favourites picker for stored row `row` (a valid index) and
    // appends the new addresses of the ticked folders as one undo step.
    // True when the user chose Add, false when cancelled.
    bool addFromFavorites(int row);
    void openFullDiskAccess();
    // Shows the program in the file manager; this platform asks no
    // permission for reading browsers' files.
    static void showFullDiskAccessWithQuillomar(const platform::Services& services);

    // ---- Drops from other programs (DroppedItems.cpp) -------------------------
    // The row entries a drag carries: files and folders as paths, web
    // shortcut files as the address they hold, web addresses; plain text only
    // when nothing else gave an entry, and then only as one web address.
    static QStringList droppedEntries(const QMimeData& data);
    // Adds the entries displayed row `row` takes, before its tile at `col`
    // (after the last for any other column), as one undo step; entries the
    // row held already move there. Answers how many it added.
    int addDropped(const QStringList& entries, int row, int col);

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
    static std::optional<QString> runningPairID(const platform::Services& services);
    void setRunningPairID(const std::optional<QString>& pid);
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

    // ---- New rows and where they go (NewRows.cpp) ----------------------------

    // Where a new row is inserted: at stored index `index`; where that is the
    // running-apps row's place, before it when `beforeRunning`.
    struct RowSlot {
        int index = 0;
        bool beforeRunning = false;
        bool operator==(const RowSlot&) const = default;
    };
    // The slot above or below the whole side-by-side line of stored row
    // `nextTo`, or beside the running-apps row when `nextTo` names no stored
    // row; `runningPair` is the running-apps row's pair identifier.
    static RowSlot rowSlot(const std::vector<CustomTab>& tabs, int runningPosition,
                           const std::optional<QString>& runningPair, std::optional<int> nextTo,
                           bool below);
    RowSlot rowSlot(std::optional<int> nextTo, bool below) const;

    // A stored row as a dialog found it. A modal dialog runs an event loop
    // (timers fire, a sync may replace the rows), so an edit that asked
    // something finds its row again afterwards and does nothing when it is
    // gone: same workspace, and the row at the index still has the name, else
    // the one row of that name.
    struct StoredRowRef {
        int index = 0;
        QString name;
        QString workspace;
    };
    std::optional<StoredRowRef> storedRowRef(int customIndex) const;
    std::optional<int> resolve(const StoredRowRef& ref) const;

    // The slot for the next new row; used and cleared by addNewTab.
    std::optional<RowSlot> pendingRowSlot;
    // A positioned new row asks its name first: the slot is worked out from
    // its neighbour when the row is inserted, not before the prompt.
    struct SlotRequest {
        std::optional<StoredRowRef> nextTo; // none: the running-apps row
        bool below = false;
    };
    std::optional<SlotRequest> pendingSlotRequest;
    // Turns a pending request into the pending slot; false (and no slot)
    // when the neighbour it names has gone.
    bool settlePendingSlot();

    // The one insertion of a new stored row: at the pending slot, else at the
    // end. Answers the new row's stored index; none when the row it was to
    // stand next to has gone meanwhile (nothing is inserted then).
    std::optional<int> addNewTab(CustomTab tab);

    // The footer's New Row button: the seven-item menu below it.
    void newRowClicked(QWidget* button);
    // Menu actions: each queues its operation, so the menu closes first.
    void newPlainRowChosen();
    void newFolderRowChosen();
    void newWebsitesRowChosen();
    void newDockRowChosen();
    void newRecentFilesRowChosen();
    // The new-row menu's items in order: English title, symbol and action
    // (none while its operation is not built). `prefixed` gives the footer's
    // titles ("New Row for …"), else the settings menu's ("Row for …").
    struct NewRowItem {
        QString title;
        QString symbol;
        void (*choose)(RowEditingPart&);
    };
    static std::vector<NewRowItem> newRowItems(bool prefixed);
    // Fills `menu` with the new-row items (an "&" in a title is left as it is).
    void addNewRowItems(QMenu& menu, bool prefixed);

    void newRow();
    void newFolderRow();
    void newWebsitesRow();
    void newRecentFilesRow();
    // A new row of `kind` ("plain", "folder", "websites", "dock", "drives",
    // "recent") above or below stored row `nextTo` (none: the running-apps row).
    void newRow(const QString& kind, std::optional<int> nextTo, bool below);

    // ---- Adding items and web addresses (AddItems.cpp) -----------------------

    // The add tile of stored row `custom`: chooses items to add to it (a
    // website row asks for an address instead).
    void addItems(int custom);
    // The website dialog for stored row `custom`; `isNewRow` offers to leave
    // the new row empty or take it away.
    void addWebsite(int custom, bool isNewRow);
    // The row entry for typed text (trimmed by the caller), or none when it
    // is no web address: "https://" in front unless it has its own http or
    // https scheme, no blanks or controls, a host with a dot or "localhost".
    static std::optional<QString> webLinkEntry(const QString& typed);
    // The example shown in the website dialog (not translated).
    static inline const QString exampleHost = QStringLiteral("example.com");

    // ---- Moving and removing tiles (TileDrops.cpp) ---------------------------

    // The end of a tile drag inside the panel: the entry of tile `fromCol` of
    // displayed row `fromRow` moves (or, from a row that cannot lose it, is
    // copied) before tile `toCol` of displayed row `toRow`.
    void dropItem(int fromRow, int fromCol, int toRow, int toCol);
    // Takes the entry of tile `col` out of displayed row `row`.
    void removeItem(int row, int col);
    // What a tile drag carries: the tile's entry, else its URL's path, else
    // its running application's entry.
    static std::optional<QString> draggedEntry(const SwitcherItem& tile);

    // ---- Duplicating and copying rows (DuplicateRows.cpp) --------------------

    void duplicateRow(int customIndex);
    // Into another workspace (see WorkspacesPart::otherWorkspaces).
    void copyRow(int customIndex, const QString& workspaceID);
    // The name of a duplicate of a row named `name` that no stored row has,
    // ignoring case.
    static QString duplicateName(const QString& name, const std::vector<CustomTab>& tabs);

private:
    RowsNeeds& m_needs;
    PanelShowing& m_panel;
    RowStore& m_rows;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;
};
