#pragma once

class QuillomarController;

// The controller's part for file search: its stored properties and operations.
class SearchPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;
};
