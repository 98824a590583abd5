#pragma once

#include "model/SwitcherRow.h"
#include "view/ExternalDrops.h"
#include "view/RowIdentity.h"
#include "view/RowsGeometry.h"
#include "view/ViewCommand.h"
#include "view/ViewMetrics.h"

#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class QMenu;
class QMimeData;

// What the rows view needs of the controller. The controller implements it;
// tests give the view a recording host instead.
class SwitcherHost {
public:
    virtual ~SwitcherHost() = default;

    // The displayed rows, read in place (never copied).
    virtual const std::vector<SwitcherRow>& currentRows() const = 0;
    // The panel's sizes for the current settings and layout.
    virtual ViewMetrics viewMetrics() const = 0;
    // The selected tile, (-1, -1) for none.
    virtual TileRef selection() const = 0;
    virtual bool isSearching() const = 0;
    // One arrow-key step of the selection.
    virtual void move(int dx, int dy) = 0;
    // Whether a dragged row may be merged into, or placed beside, another.
    virtual bool canCombineRows(int from, int into) const = 0;
    virtual bool canPlaceRowBeside(int from, int target) const = 0;

    // What the drawing reads; hosts without these answer "nothing".
    // Whether a tile matches the search text while searching.
    virtual bool matches(const SwitcherItem&) const { return false; }
    virtual bool showsBadges() const { return false; }
    virtual bool drawsRunningDots() const { return false; }
    // The displayed row whose custom colour panel is open.
    virtual std::optional<int> colorPanelRow() const { return std::nullopt; }

    // What the mouse and the menus need; hosts without these do nothing.
    // Runs the one operation a gesture or a menu item ends in.
    virtual void perform(const ViewCommand&) {}
    // Whether the operation exists yet: menus show the others disabled.
    virtual bool canPerform(ViewCommand::Op) const { return false; }
    // A menu item was chosen: its action's name, the value it carries and
    // the row the menu was opened for. The host checks the value and queues
    // the action's one call, which finds that row again when it runs.
    virtual void chooseAction(const QString& action, const QVariant& value,
                              const std::optional<RowIdentity>& row) {
        (void)action, (void)value, (void)row;
    }
    // Whether the action runs an operation that exists yet.
    virtual bool canChoose(const QString&) const { return false; }
    // A menu of the rows view is open over the panel.
    virtual void setShowingMenu(bool) {}
    // The workspace whose rows are shown; a menu's rows are found again in it.
    virtual QString activeWorkspace() const { return {}; }
    // The sidebar's side, none for the wide panel; and whether it stays open.
    virtual std::optional<QString> sidebarSide() const { return std::nullopt; }
    virtual bool sidebarStaysOpen() const { return false; }
    // Whether the side-by-side line of displayed row `row` holds the
    // running-apps row.
    virtual bool lineHasRunningApps(int) const { return false; }
    // The commands for what lies under point `p`, put into `menu`.
    virtual void buildContextMenu(QMenu& menu, QPointF p) { (void)menu, (void)p; }
    // The drive icon size submenu of displayed row `row`, when it has drives.
    virtual void addDriveSizeMenu(QMenu& menu, int row) { (void)menu, (void)row; }
    // The search field's keys; hosts without a search field ignore them.
    virtual void typeSearch(const QString&) {}
    virtual void deleteSearchCharacter() {}
    virtual void deleteSearchCharacterForward() {}
    virtual void moveSearchCaret(int, bool, bool, bool) {}
    // Up (older) and Down; false when the tiles should move instead.
    virtual bool recallSearch(bool) { return false; }
    virtual void returnPressed() {}
    virtual void searchWebForTyped() {}

    // The rest of the keys and the edit commands; hosts without them do
    // nothing.
    virtual void revealSelectedInFinder() {}
    virtual void toggleQuickLook() {}
    virtual void copySelectedPath() {}
    virtual void undo() {}
    virtual void redo() {}
    virtual void findCommand() {}
    virtual void selectAllSearch() {}
    virtual void clearSearch(bool keepOpen) { (void)keepOpen; }
    virtual void switchToWorkspace(int number) { (void)number; }
    virtual void escapePressed() {}
    virtual void commandReturnPressed() {}
    virtual void copySearch() {}
    virtual void cutSearch() {}
    virtual void pasteIntoSearch() {}

    // Input methods: the composing text, committing and composing, and where
    // the caret is on the screen (empty when nowhere).
    virtual QString markedSearchText() const { return {}; }
    virtual void commitTyped(const QString&) {}
    virtual void setMarkedSearchText(const QString&) {}
    virtual QRect searchCaretScreenRect() const { return {}; }

    // Drops from other programs: the row entries a drag carries, which rows
    // they suit, and adding them before column `col` of displayed row `row`;
    // the answer is how many entries were added.
    virtual QStringList droppedEntries(const QMimeData&) const { return {}; }
    virtual DropSuits dropSuits(const QStringList&) const { return {}; }
    virtual int addDropped(const QStringList&, int row, int col) {
        (void)row, (void)col;
        return 0;
    }
};
