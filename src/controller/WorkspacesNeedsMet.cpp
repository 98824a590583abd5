/*
 * Gives the workspaces part its access to the startup, panel, view, summoning and dialogs parts.
 * Rows go in through startup, which also hears whether a save worked and queues alerts, while the
 * panel supplies the footer widgets and the layout.
 */
#include "controller/WorkspacesNeedsMet.h"

#include "app/StartupPart.h"
#include "app/dialogs/DialogsPart.h"
#include "controller/QuillomarController.h"
#include "metrics/PanelLayout.h"
#include "metrics/PanelMetrics.h"
#include "panel/PanelPart.h"
#include "summon/SummonPart.h"
#include "view/ViewPart.h"

int WorkspacesNeedsMet::runningRowPosition() const {
    return m_c.startup().runningPosition;
}

// The tabs are taken by value and moved on, so a caller that is done with its list can move it in
// without a copy.
void WorkspacesNeedsMet::showRows(std::vector<CustomTab> tabs, qint64 position) {
    m_c.startup().setRows(std::move(tabs), position);
}

void WorkspacesNeedsMet::forgetRowUndo() {
    m_c.forgetRowUndo();
}

// Called for both outcomes, as the flag is passed on whether it is true or false.
void WorkspacesNeedsMet::tellIfUnsaved(bool written) {
    m_c.startup().noteSaved(written);
}

bool WorkspacesNeedsMet::keepUnreadableAside(const QString& keptKey, const QVariant& value) {
    return m_c.startup().keepUnreadable(keptKey, value);
}

void WorkspacesNeedsMet::alertLater(const QString& title, const QString& text) {
    m_c.startup().queueAlert(title, text);
}

void WorkspacesNeedsMet::rebuildRows() {
    m_c.panel().reload();
}

// Looks at the stored setting, while panelIsSidebar() looks at the layout in use.
bool WorkspacesNeedsMet::sidebarStored() const {
    return PanelMetrics::storedSidebarSide(platform::SettingsStore::of(m_c.services())).has_value();
}

bool WorkspacesNeedsMet::panelIsSidebar() const {
    // Before the panel has a layout the answer is false, and the first test keeps isSidebar() from
    // being called on nothing.
    return m_c.panel().panelLayout && m_c.panel().panelLayout->isSidebar();
}

void WorkspacesNeedsMet::bringPanelForward() {
    m_c.panel().bringToFront();
}

void WorkspacesNeedsMet::raiseShowingPanel() {
    m_c.raiseShowingPanel();
}

LinkButton* WorkspacesNeedsMet::footerWorkspaceButton() {
    return m_c.panel().workspaceButton;
}

WorkspacePillBar* WorkspacesNeedsMet::pillBar() {
    return m_c.panel().workspacePillBar;
}

double WorkspacesNeedsMet::footerHintAlpha() const {
    return PanelPart::hintAlpha;
}

void WorkspacesNeedsMet::relayoutFooter() {
    m_c.panel().layoutFooter();
}

// Sets a plain flag without counting, so one call with false ends it however many calls with true
// came before.
void WorkspacesNeedsMet::setShowingMenu(bool showing) {
    m_c.summon().isShowingMenu = showing;
}

// The counterpart of ViewNeedsMet::endWorkspaceColorLink(): each part can end the other's link to
// the colour panel.
void WorkspacesNeedsMet::endRowColorLink() {
    m_c.view().colorPanelLink.reset();
}

std::optional<QString> WorkspacesNeedsMet::askName(const QString& title, const QString& initial) {
    return m_c.dialogs().askForName(title, initial);
}
