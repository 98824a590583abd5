#pragma once

#include "model/CustomTab.h"
#include "model/SwitcherRow.h"
#include "workspaces/Workspace.h"

#include <QString>
#include <optional>
#include <vector>

class QObject;

// What the row-editing part needs of the rest of the program.
class RowsNeeds {
public:
    // What the part's queued calls and menu links hold weakly: once it is
    // gone, they do nothing. The part lives no longer than it.
    virtual QObject* owner() = 0;
    // The program's display name, as the shared-rows texts say it.
    virtual QString appName() const = 0;

    // ---- The stored rows --------------------------------------------------------

    // The running-apps row's place among the stored rows.
    virtual int runningRowPosition() const = 0;
    virtual void setRunningRowPosition(int position) = 0;
    // Puts a whole new list and running-apps place in force, as loading does.
    virtual void showRows(std::vector<CustomTab> tabs, int position) = 0;

    // ---- Workspaces ---------------------------------------------------------------

    virtual QString activeWorkspace() const = 0;
    // Every workspace with its stored rows, to add a copied row to another.
    virtual std::vector<Workspace>& workspacesToChange() = 0;
    // Tells the user when a write failed, as for any unsaved change.
    virtual void tellIfUnsaved(bool written) = 0;

    // ---- The displayed rows -------------------------------------------------------

    // Rebuilds the displayed rows after an edit of the stored ones.
    virtual void rebuildEdited() = 0;
    // Whether the panel wraps its rows (a sidebar), so none stand side by side.
    virtual bool panelWrapsRows() const = 0;
    virtual bool runningRowShrunk() const = 0;

    // ---- The panel ------------------------------------------------------------------

    // While a menu of the part is open the panel stays where it is.
    virtual void setShowingMenu(bool showing) = 0;
    // Asks for a name with the panel put away; none when cancelled.
    virtual std::optional<QString> askName(const QString& title, const QString& initial) = 0;

    // ---- The other parts' operations --------------------------------------------------

    // Gathers the recent files again now, for a new recent-files row.
    virtual void refreshRecentFiles() = 0;
    virtual void newDockRow() = 0;
    virtual void newDrivesRow() = 0;
    // The new-row menu's drives items: each runs once the menu has closed.
    virtual void newDrivesRowChosen() = 0;
    virtual void newRunningAndDrivesRowChosen() = 0;

protected:
    ~RowsNeeds() = default;
};
