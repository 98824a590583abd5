#pragma once

class QuillomarController;

// The controller's part for recent files and the frequently used row: its stored properties and
// operations.
class RecentPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;
};
