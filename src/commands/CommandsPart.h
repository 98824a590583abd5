#pragma once

class QuillomarController;

// The controller's part for the search field and commands: its stored properties and operations.
class CommandsPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;
};
