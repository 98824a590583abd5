// The controller's answers to what its parts need, where they take more than a line.
#include "app/StartupPart.h"
#include "controller/PanelLayout.h"
#include "controller/PanelMetrics.h"
#include "controller/QuillomarController.h"
#include "widgets/KeyablePanel.h"

void QuillomarController::forgetRowUndo() {
    startup().undoSnapshots.clear();
    startup().redoSnapshots.clear();
}

void QuillomarController::raiseShowingPanel() {
    if (isPanelVisible() && panel) {
        panel->raise();
        panel->activateWindow();
    }
}
