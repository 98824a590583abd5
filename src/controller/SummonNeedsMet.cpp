/*
 * Answers what the summoning part asks and carries out what it requests, by forwarding through the
 * controller to the panel, settings, workspaces, commands and startup parts. Calls reach the
 * controller through the one reference kept here, so an answer reflects the state at the time of
 * the call. Lowering the panel is the one operation with its own logic, as it keeps the panel
 * part's lowered flag in step with the window level.
 */
#include "controller/SummonNeedsMet.h"

#include "app/StartupPart.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "metrics/PanelMetrics.h"
#include "panel/PanelPart.h"
#include "settings/SettingsPart.h"
#include "tiles/TilesPart.h"
#include "widgets/KeyablePanel.h"
#include "workspaces/WorkspacesPart.h"

QObject* SummonNeedsMet::owner() {
    return &m_c;
}
QString SummonNeedsMet::appName() const {
    return QuillomarController::appName();
}
bool SummonNeedsMet::panelHasFocus() const {
    return m_c.panel().isPanelKey();
}
quintptr SummonNeedsMet::panelWindowId() const {
    return m_c.panel().panelWindowId();
}
// One reason is enough to hold the panel open: it is pinned, a colour is being chosen for a row or
// for a workspace, or the tiles part is handing off.
bool SummonNeedsMet::panelHeldOpen() const {
    return m_c.panel().pinnedOpen() || m_c.colorPanelRow().has_value() ||
           m_c.workspacesPart().colorPanelWorkspace.has_value() || m_c.tiles().handingOff;
}
void SummonNeedsMet::lowerPanel() {
    // A second call changes nothing, and without a panel the flag stays false, so it never claims
    // a lowering that did not happen.
    if (m_c.panel().panelLowered || !m_c.panel().panel)
        return;
    m_c.panel().panelLowered = true;
    // Only the level changes: the panel is neither hidden nor restacked.
    m_c.panel().panel->setLevel(KeyablePanel::Level::normal);
}
bool SummonNeedsMet::returnToPreviousApp() {
    return m_c.panel().activatePreviousApp();
}
std::optional<QString> SummonNeedsMet::storedSidebarSide() const {
    return PanelMetrics::storedSidebarSide(platform::SettingsStore::of(m_c.services()));
}
void SummonNeedsMet::storeSidebarSide(const std::optional<QString>& side) {
    PanelMetrics::storeSidebarSide(platform::SettingsStore::of(m_c.services()), side);
}
QString SummonNeedsMet::lastSidebarSide() const {
    return PanelMetrics::sidebarLastSidePreference.value(
        platform::SettingsStore::of(m_c.services()));
}
void SummonNeedsMet::showLayoutWorkspace() {
    m_c.workspacesPart().showWorkspaceForCurrentView();
}
bool SummonNeedsMet::searchBarShown() const {
    return m_c.panel().showsSearchBar();
}
void SummonNeedsMet::keepSearchBarShown() {
    // Set first, so that applySearch() already runs with the flag in place.
    m_c.commands().searchBarKept = true;
    m_c.commands().applySearch(true);
}
void SummonNeedsMet::fillSettingsMenu(QMenu* menu, bool fromMenuBar) {
    m_c.settings().fillSettingsMenu(menu, fromMenuBar);
}
void SummonNeedsMet::alertLater(const QString& title, const QString& text) {
    m_c.startup().queueAlert(title, text);
}
