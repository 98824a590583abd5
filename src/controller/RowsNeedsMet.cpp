/*
 * Connects row editing to the rest of the program: each call goes on to the startup, workspaces,
 * panel, summon, dialogs, recent or tiles part, and no state is kept here. Rows and workspaces are
 * changed in the lists those parts own, so a change there, a rebuild of the panel and a report on
 * saving are separate calls for the row-editing part to make.
 */
#include "controller/RowsNeedsMet.h"

#include "app/StartupPart.h"
#include "app/dialogs/DialogsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "recent/RecentPart.h"
#include "summon/SummonPart.h"
#include "tiles/TilesPart.h"
#include "workspaces/WorkspacesPart.h"

// The controller owns the row-editing part, so this object outlives the part that asks for it.
QObject* RowsNeedsMet::owner() {
    return &m_c;
}
QString RowsNeedsMet::appName() const {
    return QuillomarController::appName();
}

// ---- The stored rows -----------------------------------------------------------

int RowsNeedsMet::runningRowPosition() const {
    return m_c.startup().runningPosition;
}
// Writes the number alone; neither a save nor a rebuild follows from here.
void RowsNeedsMet::setRunningRowPosition(int position) {
    m_c.startup().runningPosition = position;
}
// The rows are taken by value and moved on, so a caller that no longer needs its list can move it
// in without a copy. Rows and position go over in one call.
void RowsNeedsMet::showRows(std::vector<CustomTab> tabs, int position) {
    m_c.startup().setRows(std::move(tabs), position);
}

// ---- Workspaces ----------------------------------------------------------------

QString RowsNeedsMet::activeWorkspace() const {
    return m_c.workspacesPart().activeWorkspaceID;
}
// This is the live list: adding or removing a workspace can invalidate references to its elements
// that are still held.
std::vector<Workspace>& RowsNeedsMet::workspacesToChange() {
    return m_c.workspacesPart().workspaces;
}
void RowsNeedsMet::tellIfUnsaved(bool written) {
    m_c.startup().noteSaved(written);
}

// ---- The displayed rows --------------------------------------------------------

void RowsNeedsMet::rebuildEdited() {
    m_c.panel().reloadEdited();
}
bool RowsNeedsMet::panelWrapsRows() const {
    return m_c.panel().wrapsRows();
}
bool RowsNeedsMet::runningRowShrunk() const {
    return m_c.panel().runningRowShrunk();
}

// ---- The panel -----------------------------------------------------------------

void RowsNeedsMet::setShowingMenu(bool showing) {
    m_c.summon().isShowingMenu = showing;
}
std::optional<QString> RowsNeedsMet::askName(const QString& title, const QString& initial) {
    return m_c.dialogs().askForName(title, initial);
}

// ---- The other parts' operations -----------------------------------------------

void RowsNeedsMet::refreshRecentFiles() {
    m_c.recent().refreshRecentFiles(true);
}
void RowsNeedsMet::newDockRow() {
    m_c.tiles().newDockRow();
}
void RowsNeedsMet::newDrivesRow() {
    m_c.tiles().newDrivesRow();
}
void RowsNeedsMet::newDrivesRowChosen() {
    m_c.tiles().newDrivesRowChosen();
}
void RowsNeedsMet::newRunningAndDrivesRowChosen() {
    m_c.tiles().newRunningAndDrivesRowChosen();
}
