#pragma once

#include "model/CustomTab.h"

#include <QString>
#include <vector>

class QObject;

// What the row-model part (the stored rows, undo and redo, the language menu)
// needs of the rest of the program.
class StartupNeeds {
public:
    // What the part's queued calls hold: once it is gone, they do nothing.
    virtual QObject* owner() = 0;
    // A plain alert with one button, shown now.
    virtual void showAlert(const QString& title, const QString& text) = 0;
    // The panel rebuilt after the rows were changed by undo or redo.
    virtual void rebuildEditedRows() = 0;
    // Copies the rows and the running-apps row's position into the active
    // workspace and stores the workspaces; false only when that store failed
    // (true when there is no active workspace to copy into).
    virtual bool copyRowsToActiveWorkspace(const std::vector<CustomTab>& tabs,
                                           int runningPosition) = 0;

protected:
    ~StartupNeeds() = default;
};
