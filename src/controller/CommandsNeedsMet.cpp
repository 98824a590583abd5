#include "controller/CommandsNeedsMet.h"

#include "controller/QuillomarController.h"
#include "view/SwitcherView.h"

QObject* CommandsNeedsMet::owner() {
    return &m_c;
}

bool CommandsNeedsMet::panelShowing() const {
    return m_c.isPanelVisible();
}
void CommandsNeedsMet::showPanel() {
    m_c.show();
}
void CommandsNeedsMet::putPanelAway() {
    m_c.dismiss();
}
void CommandsNeedsMet::stepPanelAside() {
    m_c.stepAside();
}
void CommandsNeedsMet::bringProgramForward() {
    m_c.bringToFront();
}
void CommandsNeedsMet::rebuildRows() {
    m_c.reload();
}
void CommandsNeedsMet::relayoutPanel() {
    m_c.relayout();
}
void CommandsNeedsMet::layoutFooter() {
    m_c.layoutFooter();
}
void CommandsNeedsMet::openSearchBar() {
    m_c.openSearchBar();
}
void CommandsNeedsMet::clearSearch(bool keepOpen) {
    m_c.clearSearch(keepOpen);
}

QLabel* CommandsNeedsMet::searchLabel() const {
    return m_c.searchLabel;
}
QWidget* CommandsNeedsMet::searchCaretView() const {
    return m_c.searchCaretView;
}
QLabel* CommandsNeedsMet::searchCountLabel() const {
    return m_c.searchCountLabel;
}

const std::vector<SwitcherRow>& CommandsNeedsMet::shownRows() const {
    return m_c.rows;
}
bool CommandsNeedsMet::showsFoundRow() const {
    return m_c.showsFoundRow();
}
QSet<QString> CommandsNeedsMet::foundRowPaths() const {
    if (!m_c.showsFoundRow() || !m_c.spotlightResults)
        return {};
    return m_c.foundShownSet(*m_c.spotlightResults, m_c.foundShown);
}
std::pair<int, int> CommandsNeedsMet::selection() const {
    return {m_c.selRow, m_c.selCol};
}
void CommandsNeedsMet::selectMatch(int row, int col) {
    m_c.selRow = row;
    m_c.selCol = col;
    if (SwitcherView* view = m_c.switcherView) {
        view->ensureVisible(row, col);
        view->update();
        view->refreshPill();
        view->revealRow(row);
    }
}
void CommandsNeedsMet::selectFirstTile(int row) {
    m_c.selRow = row;
    m_c.selCol = 0;
    if (m_c.switcherView) {
        m_c.switcherView->revealRow(row);
        m_c.switcherViewNeedsDisplay();
    }
}
void CommandsNeedsMet::openSelected() {
    m_c.activateSelected();
}

const std::vector<CustomTab>& CommandsNeedsMet::storedRows() const {
    return m_c.customTabs;
}
std::vector<CustomTab>& CommandsNeedsMet::rowsToChange() {
    return m_c.customTabs;
}
int CommandsNeedsMet::runningRowPosition() const {
    return m_c.runningPosition;
}
void CommandsNeedsMet::setRunningRowPosition(int position) {
    m_c.runningPosition = position;
}
void CommandsNeedsMet::rememberRowEdit(const QString& what) {
    m_c.rememberForUndo(what);
}
void CommandsNeedsMet::storeRows() {
    m_c.saveTabs();
}
QString CommandsNeedsMet::newPairID() {
    return RowEditingPart::newPairID();
}
void CommandsNeedsMet::hideRow(int customIndex) {
    m_c.hideRow(customIndex);
}
void CommandsNeedsMet::showRow(std::optional<int> customIndex) {
    m_c.showRow(customIndex);
}
void CommandsNeedsMet::setRowShrunk(bool shrunk, std::optional<int> customIndex) {
    m_c.setRowShrunk(shrunk, customIndex);
}
const std::vector<Workspace>& CommandsNeedsMet::workspaces() const {
    return m_c.workspaces;
}
void CommandsNeedsMet::switchWorkspace(const QString& id) {
    m_c.switchWorkspace(id);
}

std::optional<platform::RunningApplication>
CommandsNeedsMet::runningApplication(const QString& path) const {
    return TilesPart::runningApp(path);
}
void CommandsNeedsMet::bringForward(const platform::RunningApplication& app) {
    m_c.bringForward(app);
}
void CommandsNeedsMet::handOff(qint64 pid) {
    m_c.handOff(pid);
}
bool CommandsNeedsMet::handingOff() const {
    return m_c.handingOff;
}
void CommandsNeedsMet::recordUse(const QString& path) {
    m_c.recordUse(path);
}
void CommandsNeedsMet::openLaunchGroup(const QString& entry) {
    m_c.openLaunchGroup(entry);
}
QString CommandsNeedsMet::shortName(const QString& path) const {
    return TilesPart::shortName(path);
}
std::optional<QStringList> CommandsNeedsMet::groupMembers(const QString& entry) const {
    const auto group = TilesPart::decodeGroup(entry);
    return group ? std::optional(group->paths) : std::nullopt;
}

void CommandsNeedsMet::lookUp(const QString& name, FindKind kind) {
    m_c.lookUpWithSpotlight(name, kind);
}
void CommandsNeedsMet::lookUpAndOpen(const QString& name, FindKind kind) {
    m_c.openWhenFound = true;
    m_c.lookUpWithSpotlight(name, kind);
}
void CommandsNeedsMet::stopLookUp() {
    m_c.stopSpotlight();
}
std::optional<QString> CommandsNeedsMet::lookUpStatus() const {
    return m_c.lookUpStatus;
}
bool CommandsNeedsMet::lookingUp() const {
    return m_c.spotlightLooking.has_value();
}
std::optional<QStringList> CommandsNeedsMet::foundFor(const QString& name, FindKind kind) const {
    const auto& results = m_c.spotlightResults;
    if (results && results->target == name && results->kind == kind)
        return results->paths;
    return std::nullopt;
}
CommandsNeeds::FileFinder CommandsNeedsMet::fileFinder() {
    const CandidateSources sources = SearchPart::candidateSources();
    return [sources](const QString& name, const std::shared_ptr<SearchToken>& token) {
        return SearchPart::spotlightPaths(name, FindKind::any, token, {}, sources);
    };
}

AssistantState& CommandsNeedsMet::assistantState() {
    return m_c;
}
const AssistantState& CommandsNeedsMet::assistantState() const {
    return m_c;
}
void CommandsNeedsMet::askAssistant(const QString& text) {
    m_c.askAI(text);
}
void CommandsNeedsMet::openWriter(const QString& text) {
    m_c.openWriter(text);
}
