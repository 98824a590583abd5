/*
 * Passes what the workspaces part asks for on to the controller: it implements the WorkspacesNeeds
 * interface and keeps no state but a reference to that controller.
 */
#pragma once

#include "workspaces/WorkspacesNeeds.h"

// A declaration is enough while only a reference is kept, so the controller can hold this class by
// value without the two headers including each other.
class QuillomarController;

// The workspaces part's needs, met by the controller. A member rather than a
// base: its names would hide the other parts' own in the controller.
class WorkspacesNeedsMet final : public WorkspacesNeeds {
public:
    // Only binds the reference, so it may run while the controller is still being built; the
    // controller must outlive this object.
    explicit WorkspacesNeedsMet(QuillomarController& c) : m_c(c) {}
    WorkspacesNeedsMet(const WorkspacesNeedsMet&) = delete;
    WorkspacesNeedsMet& operator=(const WorkspacesNeedsMet&) = delete;

    int runningRowPosition() const override;
    void showRows(std::vector<CustomTab> tabs, qint64 position) override;
    void forgetRowUndo() override;
    void tellIfUnsaved(bool written) override;
    bool keepUnreadableAside(const QString& keptKey, const QVariant& value) override;
    void alertLater(const QString& title, const QString& text) override;
    void rebuildRows() override;
    bool sidebarStored() const override;
    bool panelIsSidebar() const override;
    void bringPanelForward() override;
    void raiseShowingPanel() override;
    LinkButton* footerWorkspaceButton() override;
    WorkspacePillBar* pillBar() override;
    double footerHintAlpha() const override;
    void relayoutFooter() override;
    void setShowingMenu(bool showing) override;
    void endRowColorLink() override;
    std::optional<QString> askName(const QString& title, const QString& initial) override;

private:
    QuillomarController& m_c;
};
