/*
 * Connects the search field and its commands to the rest of the application. Requests to rebuild,
 * select, open, look up or ask the assistant go through the controller to the part concerned, and
 * the answers are read from that part's live state. A look-up is started by one call and its
 * outcome read by others: lookingUp tells whether one runs, foundFor gives the paths once they
 * belong to the name and kind asked for. Selection is written straight into the panel, and the
 * view is then told to follow.
 */
#include "controller/CommandsNeedsMet.h"

#include "app/StartupPart.h"
#include "app/dialogs/DialogsPart.h"
#include "assistant/AssistantPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "rows/RowEditingPart.h"
#include "search/SearchPart.h"
#include "summon/SummonPart.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TileNames.h"
#include "tiles/TilesPart.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "workspaces/WorkspacesPart.h"

QObject* CommandsNeedsMet::owner() {
    return &m_c;
}

void CommandsNeedsMet::rebuildRows() {
    m_c.panel().reload();
}
void CommandsNeedsMet::relayoutPanel() {
    m_c.panel().relayout();
}
void CommandsNeedsMet::layoutFooter() {
    m_c.panel().layoutFooter();
}
void CommandsNeedsMet::openSearchBar() {
    m_c.summon().openSearchBar();
}
void CommandsNeedsMet::clearSearch(bool keepOpen) {
    m_c.clearSearch(keepOpen);
}

QLabel* CommandsNeedsMet::searchLabel() const {
    return m_c.panel().searchLabel;
}
QWidget* CommandsNeedsMet::searchCaretView() const {
    return m_c.panel().searchCaretView;
}
QLabel* CommandsNeedsMet::searchCountLabel() const {
    return m_c.panel().searchCountLabel;
}

bool CommandsNeedsMet::showsFoundRow() const {
    return m_c.panel().showsFoundRow();
}
// The count passed on is foundShown, which PanelPart::fitFoundRow sets, so the answer follows the
// last fit to the panel's width. Without a found row the set is empty, even if results of an
// earlier look-up are still kept.
QSet<QString> CommandsNeedsMet::foundRowPaths() const {
    if (!m_c.panel().showsFoundRow() || !m_c.search().spotlightResults)
        return {};
    return m_c.search().foundShownSet(*m_c.search().spotlightResults, m_c.search().foundShown);
}
std::pair<int, int> CommandsNeedsMet::selection() const {
    return {m_c.panel().selRow, m_c.panel().selCol};
}
// The panel's selection is stored first and stands even when there is no view; the view calls
// after it only bring the display in line. Row and column are taken as given, so the caller passes
// a position that exists.
void CommandsNeedsMet::selectMatch(int row, int col) {
    m_c.panel().selRow = row;
    m_c.panel().selCol = col;
    if (SwitcherView* view = m_c.view().switcherView) {
        view->ensureVisible(row, col);
        // Only the tiles whose selection changed.
        view->updateChangedTiles();
        view->refreshPill();
        view->revealRow(row);
    }
}
// Unlike selectMatch, this asks for a display of the view as a whole instead of the changed tiles
// alone.
void CommandsNeedsMet::selectFirstTile(int row) {
    m_c.panel().selRow = row;
    m_c.panel().selCol = 0;
    if (m_c.view().switcherView) {
        m_c.view().switcherView->revealRow(row);
        m_c.view().switcherViewNeedsDisplay();
    }
}
void CommandsNeedsMet::openSelected() {
    m_c.tiles().activateSelected();
}

int CommandsNeedsMet::runningRowPosition() const {
    return m_c.startup().runningPosition;
}
void CommandsNeedsMet::setRunningRowPosition(int position) {
    m_c.startup().runningPosition = position;
}
QString CommandsNeedsMet::newPairID() {
    return RowEditingPart::newPairID();
}
void CommandsNeedsMet::hideRow(int customIndex) {
    m_c.rowEditing().hideRow(customIndex);
}
void CommandsNeedsMet::showRow(std::optional<int> customIndex) {
    m_c.rowEditing().showRow(customIndex);
}
void CommandsNeedsMet::setRowShrunk(bool shrunk, std::optional<int> customIndex) {
    m_c.rowEditing().setRowShrunk(shrunk, customIndex);
}
const std::vector<Workspace>& CommandsNeedsMet::workspaces() const {
    return m_c.workspacesPart().workspaces;
}
void CommandsNeedsMet::switchWorkspace(const QString& id) {
    m_c.workspacesPart().switchWorkspace(id);
}

std::optional<platform::RunningApplication>
CommandsNeedsMet::runningApplication(const QString& path) const {
    return m_c.tiles().runningApp(path);
}
void CommandsNeedsMet::bringForward(const platform::RunningApplication& app) {
    m_c.tiles().bringForward(app);
}
void CommandsNeedsMet::handOff(qint64 pid) {
    m_c.tiles().handOff(pid);
}
bool CommandsNeedsMet::handingOff() const {
    return m_c.tiles().handingOff;
}
void CommandsNeedsMet::recordUse(const QString& path) {
    m_c.tiles().recordUse(path);
}
void CommandsNeedsMet::openLaunchGroup(const QString& entry) {
    m_c.tiles().openLaunchGroup(entry);
}
QString CommandsNeedsMet::shortName(const QString& path) const {
    return tiles::shortName(path);
}
// No value means that the entry does not decode as a group, which differs from a group whose list
// of paths is empty.
std::optional<QStringList> CommandsNeedsMet::groupMembers(const QString& entry) const {
    const auto group = tiles::decodeGroup(entry);
    return group ? std::optional(group->paths) : std::nullopt;
}

void CommandsNeedsMet::lookUp(const QString& name, FindKind kind) {
    m_c.search().lookUpWithSpotlight(name, kind);
}
void CommandsNeedsMet::lookUpAndOpen(const QString& name, FindKind kind) {
    // Raised before the look-up starts, so the flag is already set whenever the results arrive.
    // lookUp starts the same look-up without setting it.
    m_c.search().openWhenFound = true;
    m_c.search().lookUpWithSpotlight(name, kind);
}
void CommandsNeedsMet::stopLookUp() {
    m_c.search().stopSpotlight();
}
std::optional<QString> CommandsNeedsMet::lookUpStatus() const {
    return m_c.search().lookUpStatus;
}
bool CommandsNeedsMet::lookingUp() const {
    return m_c.search().spotlightLooking.has_value();
}
std::optional<QStringList> CommandsNeedsMet::foundFor(const QString& name, FindKind kind) const {
    const auto& results = m_c.search().spotlightResults;
    // Both name and kind must be equal, and the name comparison minds upper and lower case:
    // results for "Report" do not answer "report". A finished look-up that found nothing gives an
    // empty list, while results for another question give no value.
    if (results && results->target == name && results->kind == kind)
        return results->paths;
    return std::nullopt;
}
CommandsNeeds::FileFinder CommandsNeedsMet::fileFinder() {
    // The sources are gathered now and copied into the finder, which does not capture this object.
    // It can therefore run later without reaching back into the controller, but it does not see
    // sources gathered after this call.
    const CandidateSources sources = m_c.search().candidateSources();
    return [sources](const QStringList& names, const std::shared_ptr<SearchToken>& token) {
        return SearchPart::spotlightPathsForEach(names, FindKind::any, token, sources);
    };
}

// The assistant part itself is handed out under its AssistantState type, so changes made through
// this reference reach the same object that askAssistant and openWriter call.
AssistantState& CommandsNeedsMet::assistantState() {
    return m_c.assistantPart();
}
const AssistantState& CommandsNeedsMet::assistantState() const {
    return m_c.assistantPart();
}
void CommandsNeedsMet::askAssistant(const QString& text) {
    m_c.assistantPart().askAI(text);
}
void CommandsNeedsMet::openWriter(const QString& text) {
    m_c.assistantPart().openWriter(text);
}
