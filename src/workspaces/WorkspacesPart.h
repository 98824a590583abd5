#pragma once

#include "controller/ControllerPart.h"
#include "workspaces/Workspace.h"

#include <QString>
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
    // Switches to the workspace remembered for the current layout; empty until
    // workspace switching lands.
    void showWorkspaceForCurrentView() {}
};
