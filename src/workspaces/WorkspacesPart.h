#pragma once

class QuillomarController;

// The controller's part for workspaces: its stored properties and operations.
class WorkspacesPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;
};
