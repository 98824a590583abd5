#pragma once

class QuillomarController;

// The controller's part for summoning and dismissing the panel: its stored properties and
// operations.
class SummonPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;
};
