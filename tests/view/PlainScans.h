#pragma once

// Shared by the hit-test tests and the rows view's fuzz target.
#include "view/RowsGeometry.h"

#include <QPointF>
#include <optional>

namespace test {

// The plain scans the arithmetic must agree with: every row in order, every
// tile of its window, the first hit wins.
inline std::optional<TileRef> scanTileAt(const RowsGeometry& g, QPointF p) {
    for (int i = 0; i < g.count(); ++i) {
        const TileWindow w = g.window(i);
        if (g.overflows(i) && !containsPoint(g.tileStrip(i), p))
            continue;
        for (int c = w.first; c < w.end; ++c)
            if (containsPoint(g.tileRect(i, c), p))
                return TileRef{i, c};
        const int count = int(g.rows()[size_t(i)].items.size());
        if (w.showsPlus && containsPoint(g.tileRect(i, count), p))
            return TileRef{i, count};
    }
    return std::nullopt;
}

inline std::optional<int> scanRowAt(const RowsGeometry& g, QPointF p) {
    for (int i = 0; i < g.count(); ++i) {
        const double top = g.rowTop(i) - g.betweenRows();
        if (!(top <= p.y() && p.y() < top + g.lineHeight(i)))
            continue;
        const SwitcherRow& r = g.rows()[size_t(i)];
        if (r.half == 0)
            return i;
        const double left = r.half == 1 ? -1e300 : g.rowMinX(i) - 10.875;
        const double right = r.half == r.parts ? 1e300 : g.rowMinX(i) + g.rowWidth(i) + 10.875;
        if (left <= p.x() && p.x() < right)
            return i;
    }
    return std::nullopt;
}

} // namespace test
