#pragma once

#include "view/RowsGeometry.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

class SwitcherHost;

// What releasing a dragged row over another row does.
enum class RowDropMode { move, combine, besideLeft, besideRight };

// Sideways distance a row must be dragged before it may go beside another.
inline constexpr double besideThreshold = 50;

// Dropping row `from` over row `over` at `p`, the drag having begun at x
// `rowPressX`. `host` answers whether combining or placing beside is allowed;
// without one (the controller is gone) every drop is a move.
RowDropMode dropMode(const RowsGeometry& g, int from, int over, QPointF p, double rowPressX,
                     const SwitcherHost* host);

// The insertion slot (row, gap before column) for the dragged tile at `p`, or
// none where it cannot go. `isPlainFolder` tells which tiles a folders-only row
// takes.
std::optional<TileRef> dropTarget(const RowsGeometry& g, QPointF p,
                                  std::optional<TileRef> draggingTile,
                                  const std::function<bool(const QString&)>& isPlainFolder);
