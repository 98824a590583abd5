#pragma once

#include "app/model/SwitcherRow.h"
#include "view/RowsGeometry.h"
#include "view/ViewMetrics.h"

#include <optional>
#include <vector>

// What the rows view needs of the controller. The controller implements it;
// tests give the view a recording host instead.
class SwitcherHost {
public:
    virtual ~SwitcherHost() = default;

    // The displayed rows, read in place (never copied).
    virtual const std::vector<SwitcherRow>& currentRows() const = 0;
    // The panel's sizes for the current settings and layout.
    virtual ViewMetrics viewMetrics() const = 0;
    // The selected tile, (-1, -1) for none.
    virtual TileRef selection() const = 0;
    virtual bool isSearching() const = 0;
    // One arrow-key step of the selection.
    virtual void move(int dx, int dy) = 0;
    // Whether a dragged row may be merged into, or placed beside, another.
    virtual bool canCombineRows(int from, int into) const = 0;
    virtual bool canPlaceRowBeside(int from, int target) const = 0;

    // What the drawing reads; hosts without these answer "nothing".
    // Whether a tile matches the search text while searching.
    virtual bool matches(const SwitcherItem&) const { return false; }
    virtual bool showsBadges() const { return false; }
    virtual bool drawsRunningDots() const { return false; }
    // The displayed row whose custom colour panel is open.
    virtual std::optional<int> colorPanelRow() const { return std::nullopt; }
};
