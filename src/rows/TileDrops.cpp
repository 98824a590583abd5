// Moving a tile by dragging it inside the panel, and removing a tile.
#include "model/TileKinds.h"
#include "rows/RowEditingPart.h"
#include "rows/RowsNeeds.h"

namespace {

// The stored row behind displayed row `row` when it takes items.
std::optional<int> acceptingRow(const RowStore& store, int row) {
    // Displayed and stored rows are numbered differently, so the displayed position is checked
    // first and then the stored index it carries. The index is dereferenced only once hasAddTile
    // holds, so a row with an add tile must have one.
    const auto& rows = store.shownRows();
    if (row < 0 || row >= int(rows.size()))
        return std::nullopt;
    const SwitcherRow& shown = rows[size_t(row)];
    if (!shown.hasAddTile() || *shown.customIndex < 0 ||
        *shown.customIndex >= int(store.storedRows().size()))
        return std::nullopt;
    return shown.customIndex;
}

} // namespace

// The pinned path comes first because it is the text the stored row holds, and removal by value
// needs exactly that. A running application without either path is represented by its bundle.
std::optional<QString> RowEditingPart::draggedEntry(const SwitcherItem& tile) {
    if (tile.pinnedPath)
        return tile.pinnedPath;
    if (!tile.filePath.isEmpty())
        return tile.filePath;
    if (tile.runningApp && tile.runningApp->bundlePath)
        return tile.runningApp->bundlePath;
    return std::nullopt;
}

void RowEditingPart::dropItem(int fromRow, int fromCol, int toRow, int toCol) {
    const auto& rows = m_rows.shownRows();
    const std::optional<int> target = acceptingRow(m_rows, toRow);
    if (!target || fromRow < 0 || fromRow >= int(rows.size()))
        return;
    const SwitcherRow& source = rows[size_t(fromRow)];
    if (fromCol < 0 || fromCol >= int(source.items.size()))
        return;
    const std::optional<QString> entry = draggedEntry(source.items[size_t(fromCol)]);
    if (!entry || entry->isEmpty())
        return;
    const SwitcherRow& into = rows[size_t(toRow)];
    // A folder row takes only plain folders and a websites row only web links; other entries are
    // turned away before anything changes.
    if (into.isFolder && !tiles::isPlainFolder(*entry))
        return;
    if (into.isWebsites && !tiles::isWebLinkEntry(*entry))
        return;
    // Stays empty when the drop is past the last tile or on a tile without a pinned path; the
    // entry then goes to the end.
    std::optional<QString> before;
    if (toCol >= 0 && toCol < int(into.items.size()))
        before = into.items[size_t(toCol)].pinnedPath;
    if (before == entry)
        return; // dropped onto itself

    auto& tabs = m_rows.rowsToChange();
    // A source row that does not accept items has no stored list to take from, so its tile stays
    // and the drop only adds.
    if (const std::optional<int> from = acceptingRow(m_rows, fromRow))
        tabs[size_t(*from)].paths.removeAll(*entry);
    QStringList& paths = tabs[size_t(*target)].paths;
    // Removing first keeps the entry single in the target, and the index must be looked up
    // afterwards because removal shifts it. Dragging a onto c in a, b, c leaves b, c, finds c at 1
    // and gives b, a, c.
    paths.removeAll(*entry);
    const qsizetype at = before ? paths.indexOf(*before) : -1;
    paths.insert(at < 0 ? paths.size() : at, *entry);
    m_rows.storeRows();
    m_needs.rebuildEdited();
}

void RowEditingPart::removeItem(int row, int col) {
    const std::optional<int> custom = acceptingRow(m_rows, row);
    if (!custom)
        return;
    const std::vector<SwitcherItem>& items = m_rows.shownRows()[size_t(row)].items;
    // Only pinned tiles can be removed, as only they stand for an entry in the stored paths.
    if (col < 0 || col >= int(items.size()) || !items[size_t(col)].pinnedPath)
        return;
    const QString entry = *items[size_t(col)].pinnedPath;
    m_rows.rememberRowEdit(QStringLiteral("Remove Item"));
    m_rows.rowsToChange()[size_t(*custom)].paths.removeAll(entry);
    m_rows.storeRows();
    m_needs.rebuildEdited();
}
