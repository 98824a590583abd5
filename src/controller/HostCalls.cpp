// What the controller answers for the views and what two of its needs-met
// members share: each hands the call to the part that keeps it.
#include "app/StartupPart.h"
#include "app/dialogs/DialogsPart.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "install/InstallPart.h"
#include "panel/PanelPart.h"
#include "rows/RowEditingPart.h"
#include "search/SearchPart.h"
#include "summon/SummonPart.h"
#include "tiles/TilesPart.h"
#include "view/ViewPart.h"
#include "widgets/KeyablePanel.h"
#include "workspaces/WorkspacesPart.h"

void QuillomarController::imageCopyStarted(const QString& imageTree) {
    install().installerStarted(imageTree);
}

// Translates the request into the summon part's own type, so the two enumerations can change
// apart. There is no default case: a new PanelRequest value does nothing until it gets a case
// here, and compilers can warn about it.
void QuillomarController::panelRequested(PanelRequest request) {
    switch (request) {
    case PanelRequest::toggle:
        summon().answerLaunch(SummonPart::LaunchRequest::toggle);
        break;
    case PanelRequest::show:
        summon().answerLaunch(SummonPart::LaunchRequest::show);
        break;
    case PanelRequest::hide:
        summon().answerLaunch(SummonPart::LaunchRequest::hide);
        break;
    }
}

// A reference to the panel's rows, not a copy: do not keep it, or an item from it, across a
// rebuild.
const std::vector<SwitcherRow>& QuillomarController::currentRows() const {
    return panel().currentRows();
}

// The views get a converted copy of the panel's measures, so they must ask again after a change of
// size or layout.
ViewMetrics QuillomarController::viewMetrics() const {
    return PanelPart::viewMetricsOf(panel().metrics());
}

TileRef QuillomarController::selection() const {
    return panel().selection();
}

bool QuillomarController::isSearching() const {
    return panel().isSearching();
}

void QuillomarController::move(int dx, int dy) {
    panel().move(dx, dy);
}

bool QuillomarController::canCombineRows(int from, int into) const {
    return rowEditing().canCombineRows(from, into);
}

bool QuillomarController::canPlaceRowBeside(int from, int target) const {
    return rowEditing().canPlaceRowBeside(from, target);
}

bool QuillomarController::matches(const SwitcherItem& item) const {
    return commands().matches(item);
}

// Needs only the services, since the test is a static one that reads nothing from a tiles object.
bool QuillomarController::showsBadges() const {
    return TilesPart::showsBadges(services());
}

std::optional<int> QuillomarController::colorPanelRow() const {
    return view().colorPanelRow();
}

// Does not ask canPerform first; whoever needs that answer calls it separately.
void QuillomarController::perform(const ViewCommand& command) {
    view().performViewCommand(command);
}

bool QuillomarController::canPerform(ViewCommand::Op op) const {
    return view().canPerformViewCommand(op);
}

// Action, value and row are passed on untouched, including an empty row, so their meaning is
// settled in the view part alone. As with perform, canChoose is not asked here.
void QuillomarController::chooseAction(const QString& action, const QVariant& value,
                                       const std::optional<RowIdentity>& row) {
    view().chooseAction(action, value, row);
}

bool QuillomarController::canChoose(const QString& action) const {
    return view().canChoose(action);
}

// A plain flag, not a count: each true needs a later false, on every way out of the menu, and one
// false ends it even after two trues.
void QuillomarController::setShowingMenu(bool showing) {
    summon().isShowingMenu = showing;
}

QString QuillomarController::activeWorkspace() const {
    return workspacesPart().activeWorkspaceID;
}

std::optional<QString> QuillomarController::sidebarSide() const {
    return panel().side();
}

bool QuillomarController::sidebarStaysOpen() const {
    return panel().metrics().sidebarStaysOpen();
}

bool QuillomarController::lineHasRunningApps(int row) const {
    return rowEditing().lineHasRunningApps(row);
}

void QuillomarController::buildContextMenu(QMenu& menu, QPointF p) {
    view().buildContextMenu(menu, p);
}

void QuillomarController::addDriveSizeMenu(QMenu& menu, int row) {
    view().addDriveSizeMenu(menu, row);
}

void QuillomarController::typeSearch(const QString& typed) {
    commands().typeSearch(typed);
}

void QuillomarController::deleteSearchCharacter() {
    commands().deleteSearchCharacter();
}

void QuillomarController::deleteSearchCharacterForward() {
    commands().deleteSearchCharacterForward();
}

// The three bools stand side by side, so a swapped pair would still compile; keep their order the
// same in both signatures.
void QuillomarController::moveSearchCaret(int direction, bool word, bool toEdge, bool extend) {
    commands().moveSearchCaret(direction, word, toEdge, extend);
}

bool QuillomarController::recallSearch(bool older) {
    return commands().recallSearch(older);
}

void QuillomarController::returnPressed() {
    commands().returnPressed();
}

void QuillomarController::searchWebForTyped() {
    commands().searchWebForTyped();
}

void QuillomarController::revealSelectedInFinder() {
    view().revealSelectedInFinder();
}

void QuillomarController::toggleQuickLook() {
    search().toggleQuickLook();
}

void QuillomarController::copySelectedPath() {
    view().copySelectedPath();
}

// Steps through the snapshots of rows that forgetRowUndo empties, not through edits of the search
// text.
void QuillomarController::undo() {
    startup().undo();
}

void QuillomarController::redo() {
    startup().redo();
}

void QuillomarController::findCommand() {
    commands().findCommand();
}

void QuillomarController::selectAllSearch() {
    commands().selectAllSearch();
}

// The needs of the commands and of the assistant both come through here, so a search is cleared
// the same way for either; a change here affects both.
void QuillomarController::clearSearch(bool keepOpen) {
    panel().clearSearch(keepOpen);
}

// The number goes on as it came, with no range check or conversion to an index here.
void QuillomarController::switchToWorkspace(int number) {
    workspacesPart().switchToWorkspace(number);
}

void QuillomarController::escapePressed() {
    // Escape ends a look on the computer for named items: what it would
    // find opens nothing.
    commands().stopOpenSearch();
    // Runs whether or not a look-up was stopped, so a single press does both.
    tiles().escapePressed();
}

void QuillomarController::commandReturnPressed() {
    commands().commandReturnPressed();
}

void QuillomarController::copySearch() {
    commands().copySearch();
}

void QuillomarController::cutSearch() {
    commands().cutSearch();
}

void QuillomarController::pasteIntoSearch() {
    commands().pasteIntoSearch();
}

// Reads the marked text directly, while changes go through setMarkedSearchText and commitTyped,
// where the commands part can keep the rest of its search state in step.
QString QuillomarController::markedSearchText() const {
    return commands().searchMarked;
}

void QuillomarController::commitTyped(const QString& typed) {
    commands().commitTyped(typed);
}

void QuillomarController::setMarkedSearchText(const QString& marked) {
    commands().setMarkedSearchText(marked);
}

QRect QuillomarController::searchCaretScreenRect() const {
    return commands().searchCaretScreenRect();
}

// Only reads the drop and changes no rows, so it can be asked while something is still being
// dragged; addDropped is the step that adds the entries.
QStringList QuillomarController::droppedEntries(const QMimeData& data) const {
    return rowEditing().droppedEntries(data);
}

int QuillomarController::addDropped(const QStringList& entries, int row, int col) {
    return rowEditing().addDropped(entries, row, col);
}

// Both lists go together: a redo left behind could bring back rows from before the history was
// dropped.
void QuillomarController::forgetRowUndo() {
    startup().undoSnapshots.clear();
    startup().redoSnapshots.clear();
}

void QuillomarController::raiseShowingPanel() {
    // A hidden panel stays hidden: this only brings forward one that already shows. The pointer is
    // tested as well because it is used directly below.
    if (panel().isPanelVisible() && panel().panel) {
        panel().panel->raise();
        // raise only changes the stacking order; activateWindow asks for the keyboard focus too.
        panel().panel->activateWindow();
    }
}
