/*
 * Decides whether the found-files row is shown, and cuts the found and recent rows to the tiles
 * that fit a given width. Both fits edit the already built `rows` in place, so they have to run
 * after a rebuild has filled it.
 */
#include "language/Languages.h"
#include "panel/PanelPart.h"

#include <algorithm>

bool PanelPart::showsFoundRow() const {
    const TypedCommand* command = m_needs.typedCommand();
    if (!command || !command->isFind() || !isSearching() || !m_needs.foundFiles())
        return false;
    // An answer to an earlier command, with another target or kind, shows no row.
    const auto& result = *m_needs.foundFiles();
    return result.target == command->name && result.kind == command->kind &&
           !result.paths.isEmpty();
}

QStringList PanelPart::exactFoundPaths(const SpotlightResults& result) const {
    // Read once per answer (and text), not at every rebuild, fit and paint.
    return m_needs.exactFoundPaths(result);
}

void PanelPart::fitFoundRow(double toWidth) {
    const auto found =
        std::find_if(rows.begin(), rows.end(), [](const SwitcherRow& row) { return row.isFound; });
    if (found == rows.end() || !m_needs.foundFiles())
        return;
    const auto& result = *m_needs.foundFiles();
    // At least 2, so that one file and the Show All tile both have a place at a tiny width.
    const qint64 capacity = std::max<qint64>(
        2, panelmath::floorCount((toWidth - 40) / tileWidth(), 0, std::numeric_limits<int>::max()));
    const qint64 exact = exactFoundPaths(result).size();
    const qint64 all = result.paths.size();
    // Show All takes a place when files remain beyond the exact ones or those overflow. With
    // capacity 10, exact 12 and all 30, the row gets 9 files and Show All; with exact and all both
    // 10, the files fill it.
    const bool roomForShowAll = exact < all || capacity < exact;
    const qint64 n = roomForShowAll ? capacity - 1 : capacity;
    const int shown = int(std::min(exact, n));
    m_needs.setFoundShown(shown);

    auto& items = found->items;
    if (qint64(items.size()) > shown)
        items.erase(items.begin() + shown, items.end());
    if (shown < all) {
        items.push_back(SwitcherItem{.name = L(QStringLiteral("Show All ") + QString::number(all)),
                                     .icon = m_needs.showAllIcon(),
                                     .pinnedPath = showAllEntry});
    }
}

void PanelPart::fitRecentRows(double toWidth) {
    const double width = tileWidth();
    for (SwitcherRow& row : rows) {
        if (!row.isRecent)
            continue;
        const double parts = std::max(row.parts, 1);
        const double partWidth = (toWidth - 40 - splitGap * (parts - 1)) / parts;
        const qint64 capacity = std::max<qint64>(
            1, panelmath::floorCount(partWidth / width, 0, std::numeric_limits<int>::max()));
        auto& items = row.items;
        if (capacity < qint64(items.size()))
            items.erase(items.begin() + capacity, items.end());
        // The cut can leave a separator last, with nothing after it to divide.
        while (!items.empty() && items.back().isSeparator)
            items.pop_back();
    }
}
