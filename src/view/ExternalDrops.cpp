/*
 * Decides whether and where a drag from another program may land in the rows, and with which
 * operation. dropSuits condenses the entries into three flags, which the caller keeps and hands to
 * externalDropTarget for each pointer position. That function checks the row under the pointer
 * against the flags and leaves the exact gap to insertionSlot. Nothing is stored between calls.
 */
#include "view/ExternalDrops.h"

#include <algorithm>
#include <climits>
#include <cmath>

DropSuits dropSuits(const QStringList& entries,
                    const std::function<bool(const QString&)>& isPlainFolder,
                    const std::function<bool(const QString&)>& isWebEntry) {
    DropSuits suits;
    suits.anyRow = !entries.isEmpty();
    // Each test stops at its first hit: a long list of files costs one look
    // at each entry at most.
    for (const QString& entry : entries) {
        // Either test function may be empty, and its flag then stays false. An entry that sets
        // websiteRow is not tried as a folder, but later entries are.
        if (!suits.websiteRow && isWebEntry && isWebEntry(entry))
            suits.websiteRow = true;
        else if (!suits.folderRow && isPlainFolder && isPlainFolder(entry))
            suits.folderRow = true;
        if (suits.folderRow && suits.websiteRow)
            break;
    }
    return suits;
}

int insertionSlot(const RowsGeometry& g, int row, QPointF p) {
    if (!g.isValid(row))
        return 0;
    const ViewMetrics& m = g.metrics();
    const double tw = std::max(m.tileWidth, 1.0);
    long long c;
    if (m.wrapsRows) {
        const long long n = g.perLine(row);
        const double rel = p.y() - g.rowTop(row) - m.rowLabelHeight - m.tilesTopGap;
        const long long line =
            clampToInt(std::floor(rel / std::max(m.tileHeight, 1.0)), 0, g.wrapLines(row) - 1);
        const long long within = std::clamp<long long>(
            clampToInt(std::round((p.x() - g.stripX(row)) / tw), INT_MIN, INT_MAX), 0, n);
        c = line * n + within;
    } else {
        const double v = (p.x() - g.stripX(row) + g.offset(row)) / tw;
        c = clampToInt(std::round(v), INT_MIN, INT_MAX);
    }
    // A last line may be only partly filled, so the slot is held to the item count.
    return int(std::clamp<long long>(c, 0, int(g.rows()[size_t(row)].items.size())));
}

std::optional<TileRef> externalDropTarget(const RowsGeometry& g, QPointF p, const DropSuits& suits,
                                          bool fromThisView) {
    if (fromThisView)
        return std::nullopt;
    const std::optional<int> row = g.rowAt(p);
    if (!row || !g.isValid(*row))
        return std::nullopt;
    const SwitcherRow& r = g.rows()[size_t(*row)];
    if (!r.hasAddTile())
        return std::nullopt;
    const bool suited =
        r.isFolder ? suits.folderRow : (r.isWebsites ? suits.websiteRow : suits.anyRow);
    if (!suited)
        return std::nullopt;
    return TileRef{*row, insertionSlot(g, *row, p)};
}

Qt::DropAction dropOperation(Qt::DropActions offered) {
    if (offered & Qt::CopyAction)
        return Qt::CopyAction;
    if (offered & Qt::LinkAction)
        return Qt::LinkAction;
    // Taking a move would have the source delete what it gave, and a drop can
    // only answer with an operation the source offered: refused.
    return Qt::IgnoreAction;
}
