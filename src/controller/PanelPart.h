#pragma once

#include "app/model/SwitcherRow.h"
#include "controller/ControllerPart.h"

#include <vector>

// The controller's part for the panel: construction, start, rebuild and layout.
class PanelPart : public ControllerPart<PanelPart> {
public:
    std::vector<SwitcherRow> rows; // the displayed rows, rebuilt by every reload
    int lineCount = 0;
    int selRow = -1;
    int selCol = -1;

    std::vector<SwitcherRow> currentRows() const { return rows; }
    // The one rebuild point of the panel.
    void reload();
    // Fills the row list and the running-apps position from the settings at
    // start, then hands over to the workspaces.
    void loadTabs();
};
