#pragma once

#include "base/Placeholders.h"
class QWidget;
#include "base/ControllerPart.h"
#include "workspaces/Workspace.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The controller's part for workspaces: its stored properties and operations.
class WorkspacesPart : public ControllerPart<WorkspacesPart> {
public:
    // The workspace list in memory, in list order; the settings hold the
    // only persistent copy, always written back whole.
    std::vector<Workspace> workspaces;
    QString activeWorkspaceID = QStringLiteral("default");

    // Loads the list after the row list and makes one workspace active: its
    // rows become the live rows. An unreadable stored list is kept aside
    // before a new one replaces it.
    void loadWorkspaces();

    struct WorkspaceName {
        QString id;
        QString name;
    };
    // The workspaces other than the active one, in list order.
    std::vector<WorkspaceName> otherWorkspaces() const;

    // ---- Filled by a later issue (workspace switching, pill bar) -----------

    // The setting "showWorkspacePills".
    static bool showsWorkspacePills() { return false; }
    // The pill bar's height for these names in a bar this wide.
    static double requiredHeight(const QStringList& /*names*/, double /*width*/) { return 0; }
    // The pills the bar shows, by workspace name.
    QStringList workspacePills() const { return {}; }
    // Refreshes the pill bar, the footer's workspace button and the footer.
    void updateWorkspaceUI() {}
    // Another part asked for a workspace to come forward (the
    // WorkspaceStore::focusNotification notification).
    void focusChangedWorkspace(const QVariant& object) {
        (void)object;
        placeholders::reached("focusChangedWorkspace");
    }
    // Brings up the workspace remembered for the layout now in force.
    void showWorkspaceForCurrentView() {}
    // Ctrl+1 to Ctrl+9: the workspace of that number.
    void switchToWorkspace(int number) {
        (void)number;
        placeholders::reached("switchToWorkspace");
    }
    // The footer's workspace button.
    void workspaceButtonClicked(QWidget* button) {
        (void)button;
        placeholders::reached("workspaceButtonClicked");
    }
};
