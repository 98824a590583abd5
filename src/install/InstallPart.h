#pragma once

class QuillomarController;

// The controller's part for installation, updates and help: its stored properties and operations.
class InstallPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;
};
