#pragma once

class QuillomarController;

// The controller's part for folder colours: its stored properties and operations.
class FolderColorsPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;
};
