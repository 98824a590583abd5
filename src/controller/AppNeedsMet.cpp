/*
 * Passes the row model's calls on to the dialogs, panel and workspaces parts, fetched from the
 * controller at the moment of the call; the only state is the reference to the controller, which
 * must outlive this object.
 */
#include "controller/AppNeedsMet.h"

#include "app/dialogs/DialogsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "workspaces/WorkspacesPart.h"

QObject* StartupNeedsMet::owner() {
    return &m_c;
}
void StartupNeedsMet::showAlert(const QString& title, const QString& text) {
    m_c.dialogs().simpleAlert(title, text);
}
void StartupNeedsMet::rebuildEditedRows() {
    m_c.panel().reloadEdited();
}
bool StartupNeedsMet::copyRowsToActiveWorkspace(const std::vector<CustomTab>& tabs,
                                                int runningPosition) {
    return m_c.workspacesPart().keepRowsInActiveWorkspace(tabs, runningPosition);
}
