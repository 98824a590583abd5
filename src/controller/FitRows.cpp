/*
 * Decides whether the row of found files shows, and trims found and recent rows to the tiles that
 * fit a given width. Both fits shorten the item lists already in rows, so they run after the rows
 * are built and before these are laid out. fitFoundRow also records in the search part how many
 * paths are shown, which other code reads back.
 */
#include "commands/CommandsPart.h"
#include "controller/PanelPart.h"
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "search/SearchPart.h"

#include <algorithm>

bool PanelPart::showsFoundRow() const {
    const auto& c = ctl();
    const TypedCommand* command = c.commands().searchReading.typedCommand();
    if (!command || !command->isFind() || !isSearching() || !c.search().spotlightResults)
        return false;
    const auto& result = *c.search().spotlightResults;
    // An answer to an earlier text stays hidden: results for "rep" do not show once the command
    // names "report".
    return result.target == command->name && result.kind == command->kind &&
           !result.paths.isEmpty();
}

QStringList PanelPart::exactFoundPaths(const SpotlightResults& result) const {
    // Read once per answer (and text), not at every rebuild, fit and paint.
    return ctl().search().foundReading(result).exact;
}

void PanelPart::fitFoundRow(double toWidth) {
    auto& c = ctl();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [](const SwitcherRow& row) { return row.isFound; });
    if (found == rows.end() || !c.search().spotlightResults)
        return;
    const auto& result = *c.search().spotlightResults;
    // At least 2, so one found file still fits beside the Show All tile.
    const qint64 capacity = std::max<qint64>(
        2, panelmath::floorCount((toWidth - 40) / tileWidth(), 0, std::numeric_limits<int>::max()));
    const qint64 exact = exactFoundPaths(result).size();
    const qint64 all = result.paths.size();
    // Show All needs a place when inexact matches exist or the exact ones do not fit. With
    // capacity 6 and 9 exact of 9 paths, n is 5 and the sixth place is Show All; with 6 of 6, all
    // six show and no place is kept.
    const bool roomForShowAll = exact < all || capacity < exact;
    const qint64 n = roomForShowAll ? capacity - 1 : capacity;
    c.search().foundShown = int(std::min(exact, n));

    auto& items = found->items;
    if (qint64(items.size()) > c.search().foundShown)
        items.erase(items.begin() + c.search().foundShown, items.end());
    if (c.search().foundShown < all) {
        items.push_back(SwitcherItem{.name = L(QStringLiteral("Show All ") + QString::number(all)),
                                     .icon = SearchPart::showAllIcon(),
                                     .pinnedPath = showAllEntry});
    }
}

void PanelPart::fitRecentRows(double toWidth) {
    const double width = tileWidth();
    for (SwitcherRow& row : rows) {
        if (!row.isRecent)
            continue;
        // At least 1, since the width is divided by it below.
        const double parts = std::max(row.parts, 1);
        const double partWidth = (toWidth - 40 - splitGap * (parts - 1)) / parts;
        const qint64 capacity = std::max<qint64>(
            1, panelmath::floorCount(partWidth / width, 0, std::numeric_limits<int>::max()));
        auto& items = row.items;
        if (capacity < qint64(items.size()))
            items.erase(items.begin() + capacity, items.end());
        // Cutting can leave a separator with nothing after it, so trailing ones go too; a row of
        // separators alone ends up empty.
        while (!items.empty() && items.back().isSeparator)
            items.pop_back();
    }
}
