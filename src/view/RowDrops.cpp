/*
 * Works out what a dragged row or tile would do at the pointer, without changing anything.
 * dropMode tries the side zones first, then the middle of the line for combining, and falls back
 * to a move. dropTarget turns a point into an insertion slot, or none where the row or the tile
 * rules it out.
 */
#include "view/RowDrops.h"

#include "view/ExternalDrops.h"
#include "view/SwitcherHost.h"

#include <algorithm>
#include <climits>
#include <cmath>

RowDropMode dropMode(const RowsGeometry& g, int from, int over, QPointF p, double rowPressX,
                     const SwitcherHost* host) {
    if (from == over || !host)
        return RowDropMode::move;
    const QRectF band = g.rowBand(over);
    // A fifth of the band, held between 60 and 160: a 500-wide band has side zones of 100.
    const double edge = std::min(160.0, std::max(60.0, band.width() / 5));
    if (std::abs(p.x() - rowPressX) > besideThreshold && host->canPlaceRowBeside(from, over)) {
        if (p.x() < band.left() + edge)
            return RowDropMode::besideLeft;
        if (p.x() > band.right() - edge)
            return RowDropMode::besideRight;
    }
    // 0 at the start of the line, 1 a line height further down; combining takes the stretch
    // between 0.3 and 0.7.
    const double f =
        (p.y() - (g.rowTop(over) - g.betweenRows())) / std::max(g.lineHeight(over), 1.0);
    if (f > 0.3 && f < 0.7 && host->canCombineRows(from, over))
        return RowDropMode::combine;
    return RowDropMode::move;
}

std::optional<TileRef> dropTarget(const RowsGeometry& g, QPointF p,
                                  std::optional<TileRef> draggingTile,
                                  const std::function<bool(const QString&)>& isPlainFolder) {
    if (!draggingTile)
        return std::nullopt;
    const std::optional<int> target = g.rowAt(p);
    if (!target || !g.rows()[*target].hasAddTile())
        return std::nullopt;
    const TileRef from = *draggingTile;
    if (!g.isValid(from.row) || from.col < 0 || from.col >= int(g.rows()[from.row].items.size()))
        return std::nullopt;
    const SwitcherRow& row = g.rows()[*target];
    const SwitcherItem& item = g.rows()[from.row].items[from.col];
    if (row.isFolder && !item.isSeparator) {
        if (item.filePath.isEmpty() || !isPlainFolder || !isPlainFolder(item.filePath))
            return std::nullopt;
    }
    const int slot = insertionSlot(g, *target, p);
    // The gaps on both sides of the tile leave it where it is: column 2 refuses slots 2 and 3.
    if (*target == from.row && (slot == from.col || slot == from.col + 1))
        return std::nullopt;
    return TileRef{*target, slot};
}
