#pragma once

class QuillomarController;

// The controller's part for the rows view: its stored properties and operations.
class ViewPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;
};
