/*
 * Connects the tiles part to the rest of the program: it reads and redraws the displayed rows,
 * hands stored rows to row editing, and passes panel, search and dialog requests to the parts that
 * own them. Displayed and stored rows are separate paths, the first through the panel and view
 * parts, the second through row editing and the settings store. The guards here cover a view,
 * panel or search result that may not exist at the time of the call.
 */
#include "controller/TilesNeedsMet.h"

#include "app/StartupPart.h"
#include "app/dialogs/DialogsPart.h"
#include "controller/QuillomarController.h"
#include "metrics/PanelMetrics.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditingPart.h"
#include "search/SearchPart.h"
#include "summon/SummonPart.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"

// Anything the tiles part parents to this object is destroyed along with the controller.
QObject* TilesNeedsMet::owner() {
    return &m_c;
}

// ---- The displayed rows -------------------------------------------------------------

std::vector<SwitcherRow>& TilesNeedsMet::shownRowsToChange() {
    // This is the panel's own vector, not a copy, so an edit takes effect in place. Nothing is
    // redrawn by it; that needs a separate call to redrawRows() or redrawTiles().
    return m_c.panel().rows;
}
TileRef TilesNeedsMet::selection() const {
    return m_c.panel().selection();
}
void TilesNeedsMet::rebuildRows() {
    m_c.panel().reload();
}
void TilesNeedsMet::redrawRows() {
    m_c.view().switcherViewNeedsDisplay();
}
void TilesNeedsMet::redrawTiles(const std::vector<TileRef>& tiles) {
    // Before the view exists there is nothing to repaint, so the request is dropped rather than
    // kept for later.
    if (SwitcherView* view = m_c.view().switcherView)
        view->updateTiles(tiles);
}

// ---- The stored rows ----------------------------------------------------------------

bool TilesNeedsMet::settleNewRowPlace() {
    return m_c.rowEditing().settlePendingSlot();
}
void TilesNeedsMet::addNewRow(CustomTab row) {
    m_c.rowEditing().addNewTab(std::move(row));
}
void TilesNeedsMet::addItemsToRow(int custom) {
    m_c.rowEditing().addItems(custom);
}
int TilesNeedsMet::runningRowPosition() const {
    return m_c.startup().runningPosition;
}
// Only the setting is written here; the rows on show are not reloaded by this call. The same holds
// for pairRunningRow().
void TilesNeedsMet::showRunningRow() {
    platform::SettingsStore::of(m_c.services()).set(PanelMetrics::showRunningKey, true);
}
void TilesNeedsMet::pairRunningRow(const QString& pairID) {
    platform::SettingsStore::of(m_c.services()).set(PanelMetrics::runningPairKey, pairID);
}

// ---- The panel ----------------------------------------------------------------------

bool TilesNeedsMet::panelPinnedOpen() const {
    return m_c.panel().pinnedOpen();
}
void TilesNeedsMet::putPanelAwayAndReturn() {
    m_c.summon().closeAndReturn();
}
bool TilesNeedsMet::staysOpen(const SwitcherItem& tile) const {
    return m_c.summon().staysOpen(tile);
}
void TilesNeedsMet::lowerPanelBehindApps() {
    m_c.summon().lowerPanelBehindApps();
}
void TilesNeedsMet::setPanelIgnoresMouse(bool ignores) {
    // A widget attribute, not a window flag: changing flags makes the
    // window anew, which would unmap the panel under the user.
    if (m_c.panel().panel)
        m_c.panel().panel->setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
    // The panel and its content view are checked separately, so either one may be missing. The
    // attribute stays until a call with false takes it off again.
    if (m_c.panel().contentView)
        m_c.panel().contentView->setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
}
std::optional<TilesNeeds::AnimationSpot> TilesNeedsMet::launchAnimationSpot() const {
    // Must come before the panel is dereferenced below, as those lines take it to exist.
    if (!m_c.panel().showsJuggler() || !m_c.panel().isPanelVisible())
        return std::nullopt;
    // Converting to QRectF before taking the centre keeps half pixels. A frame at x 100 that is
    // 801 wide has its centre at 500.5, where the integer rectangle would give 500.
    return AnimationSpot{QRectF(m_c.panel().panel->frameGeometry()).center(),
                         m_c.panel().panel->level()};
}

// ---- The search and its found files -------------------------------------------------

bool TilesNeedsMet::searchTyped() const {
    return m_c.panel().isSearching();
}
bool TilesNeedsMet::searchBarShowing() const {
    return m_c.panel().showsSearchBar();
}
void TilesNeedsMet::clearSearch() {
    m_c.panel().clearSearch(false);
}
// Goes by whether the search part holds a preview window, so a held window counts even if it is
// covered.
bool TilesNeedsMet::previewShowing() const {
    return !m_c.search().previewWindow.isNull();
}
void TilesNeedsMet::closePreview() {
    m_c.search().closePreview();
}
void TilesNeedsMet::closeQuickLook() {
    m_c.search().closeQuickLook();
}
std::optional<TilesNeeds::FoundFiles> TilesNeedsMet::foundFiles() const {
    // No results at all gives nullopt, which callers can tell apart from results whose list of
    // paths is empty.
    if (!m_c.search().spotlightResults)
        return std::nullopt;
    return FoundFiles{m_c.search().spotlightResults->target, m_c.search().spotlightResults->paths};
}
void TilesNeedsMet::showFoundList(const QString& title, const QStringList& paths) {
    m_c.search().showFoundList(title, paths);
}

// ---- Dialogs ------------------------------------------------------------------------

std::optional<QString> TilesNeedsMet::askName(const QString& title, const QString& initial) {
    return m_c.dialogs().askForName(title, initial);
}
