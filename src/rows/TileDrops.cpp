// Moving a tile by dragging it inside the panel, and removing a tile.
#include "controller/QuillomarController.h"

namespace {

// The stored row behind displayed row `row` when it takes items.
std::optional<int> acceptingRow(const QuillomarController& c, int row) {
    if (row < 0 || row >= int(c.rows.size()))
        return std::nullopt;
    const SwitcherRow& shown = c.rows[size_t(row)];
    if (!shown.hasAddTile() || *shown.customIndex < 0 ||
        *shown.customIndex >= int(c.customTabs.size()))
        return std::nullopt;
    return shown.customIndex;
}

} // namespace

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
    auto& c = ctl();
    const std::optional<int> target = acceptingRow(c, toRow);
    if (!target || fromRow < 0 || fromRow >= int(c.rows.size()))
        return;
    const SwitcherRow& source = c.rows[size_t(fromRow)];
    if (fromCol < 0 || fromCol >= int(source.items.size()))
        return;
    const std::optional<QString> entry = draggedEntry(source.items[size_t(fromCol)]);
    if (!entry || entry->isEmpty())
        return;
    const SwitcherRow& into = c.rows[size_t(toRow)];
    if (into.isFolder && !tiles::isPlainFolder(*entry))
        return;
    if (into.isWebsites && !tiles::isWebLinkEntry(*entry))
        return;
    std::optional<QString> before;
    if (toCol >= 0 && toCol < int(into.items.size()))
        before = into.items[size_t(toCol)].pinnedPath;
    if (before == entry)
        return; // dropped onto itself

    if (const std::optional<int> from = acceptingRow(c, fromRow))
        c.customTabs[size_t(*from)].paths.removeAll(*entry);
    QStringList& paths = c.customTabs[size_t(*target)].paths;
    paths.removeAll(*entry);
    const qsizetype at = before ? paths.indexOf(*before) : -1;
    paths.insert(at < 0 ? paths.size() : at, *entry);
    c.saveTabs();
    c.reloadEdited();
}

void RowEditingPart::removeItem(int row, int col) {
    auto& c = ctl();
    const std::optional<int> custom = acceptingRow(c, row);
    if (!custom)
        return;
    const std::vector<SwitcherItem>& items = c.rows[size_t(row)].items;
    if (col < 0 || col >= int(items.size()) || !items[size_t(col)].pinnedPath)
        return;
    const QString entry = *items[size_t(col)].pinnedPath;
    c.rememberForUndo(QStringLiteral("Remove Item"));
    c.customTabs[size_t(*custom)].paths.removeAll(entry);
    c.saveTabs();
    c.reloadEdited();
}
