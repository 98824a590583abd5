#pragma once

#include "app/model/SwitcherRow.h"
#include "controller/ControllerPart.h"
#include "view/TileRef.h"

#include <QString>
#include <optional>
#include <vector>

// The controller's part for the panel: construction, start, rebuild and layout.
class PanelPart : public ControllerPart<PanelPart> {
public:
    std::vector<SwitcherRow> rows; // the displayed rows, rebuilt by every reload
    int lineCount = 0;
    int selRow = -1;
    int selCol = -1;

    // The displayed rows, read in place.
    const std::vector<SwitcherRow>& currentRows() const { return rows; }
    // The one rebuild point of the panel.
    void reload();
    // Fills the row list and the running-apps position from the settings at
    // start, then hands over to the workspaces.
    void loadTabs();

    // Whether a search is under way; the search fills it in.
    bool isSearching() const { return false; }

    // ---- The selection (Selection.cpp) ----
    // The selected tile, (-1, -1) for none.
    TileRef selection() const { return {selRow, selCol}; }
    // One arrow-key step: (-1, 0) Left, (1, 0) Right, (0, -1) Up, (0, 1) Down.
    void move(int dx, int dy);

    // ---- Until the panel window lands (#11), each answers "nothing" ----------
    bool isPanelVisible() const { return false; }
    // The panel is the window with the keyboard focus.
    bool isPanelKey() const { return false; }
    // The panel's native window id; 0 while there is none.
    quintptr panelWindowId() const { return 0; }
    void show() {}
    void dismiss() {}

    // ---- Until the layouts land (#10) ----------------------------------------
    static std::optional<QString> storedSidebarSide() { return std::nullopt; }
    static void storeSidebarSide(const std::optional<QString>& side) { Q_UNUSED(side); }
    bool showsSearchBar() const { return false; }
};
