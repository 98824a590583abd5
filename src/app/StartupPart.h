#pragma once

class QuillomarController;

// The controller's part for start-up, language and the row model: its stored properties and operations.
class StartupPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;
};
