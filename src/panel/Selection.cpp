#include "panel/PanelPart.h"
#include "view/RowsGeometry.h"
#include "view/SwitcherView.h"

#include <QLabel>
#include <algorithm>

void PanelPart::setHovered(int row, int col) {
    const bool arrived = hovered.row != row || hovered.col != col;
    hovered = {row, col};
    if (row == selRow && col == selCol) {
        // The search or the keys may have selected the tile before the pointer
        // came onto it: its arrival still arms the preview.
        if (arrived && !m_needs.quickLookOpen())
            m_needs.scheduleHoverPreview(row, col);
        return;
    }
    selRow = row;
    selCol = col;
    if (SwitcherView* view = m_needs.rowsView()) {
        view->updateChangedTiles();
        view->refreshPill();
    }
    // The previewer follows the pointer; else a rest on the tile previews it.
    if (m_needs.quickLookOpen())
        m_needs.reloadQuickLook();
    else
        m_needs.scheduleHoverPreview(row, col);
}

void PanelPart::followSearch() {
    if (const auto selection = m_needs.searchSelection()) {
        selRow = selection->first;
        selCol = selection->second;
    }
    m_needs.showSearchStatus();
    if (SwitcherView* view = m_needs.rowsView()) {
        if (selRow >= 0 && selRow < int(rows.size())) {
            view->ensureVisible(selRow, selCol);
            view->revealRow(selRow);
        }
        // Only the tiles the new text faded, unfaded or (de)selected.
        view->updateChangedTiles();
        view->refreshPill();
    }
}

void PanelPart::move(int dx, int dy) {
    if (rows.empty())
        return;
    if (isSearching()) {
        m_needs.moveBetweenMatches(dx + dy <= 0 ? -1 : 1);
        return;
    }
    const int count = int(rows.size());
    if (selRow < 0) {
        // Nothing selected yet: the first row with a tile (or an add tile),
        // whatever the key. With no such row the selection stays empty rather
        // than naming a tile that does not exist.
        const auto first = std::find_if(rows.begin(), rows.end(), [](const SwitcherRow& r) {
            return RowsGeometry::lastCol(r) >= 0;
        });
        if (first == rows.end())
            return;
        selRow = int(first - rows.begin());
        selCol = 0;
    } else if (selRow >= count) {
        // A selection from rows that are gone: leave it be.
        return;
    } else if (dy != 0) {
        const SwitcherRow& cur = rows[size_t(selRow)];
        const int half = cur.half;
        bool moved = false;
        for (int line = cur.line + dy; !moved && line >= 0 && line < lineCount; line += dy) {
            std::vector<int> candidates;
            for (int i = 0; i < count; ++i)
                if (rows[size_t(i)].line == line)
                    candidates.push_back(i);
            if (candidates.empty())
                continue;
            auto withHalf = [&](int h) {
                return std::find_if(candidates.begin(), candidates.end(),
                                    [&](int i) { return rows[size_t(i)].half == h; });
            };
            auto pick = withHalf(half);
            if (pick == candidates.end())
                pick = withHalf(std::min(half, int(candidates.size())));
            if (pick == candidates.end())
                pick = candidates.begin();
            const int last = RowsGeometry::lastCol(rows[size_t(*pick)]);
            if (last >= 0) {
                selRow = *pick;
                selCol = std::min(selCol, last);
                moved = true;
            }
        }
        if (!moved)
            return;
    } else {
        selCol = std::max(0, std::min(selCol + dx, RowsGeometry::lastCol(rows[size_t(selRow)])));
    }
    if (SwitcherView* view = m_needs.rowsView()) {
        view->ensureVisible(selRow, selCol);
        view->updateChangedTiles();
        view->refreshPill();
        view->revealRow(selRow);
    }
}
