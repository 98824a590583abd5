// The rows view's right-click menu as a plain model: what lies under the
// pointer decides the sections, each item names its action and carries the
// one value that action reads when it is chosen.
#include "view/ContextMenu.h"

#include "language/Languages.h"
#include "platform/RunningApplication.h"
#include "view/ContextActions.h"

#include <QCollator>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

using Entry = ContextMenuEntry;
using Menu = std::vector<ContextMenuEntry>;

// A call that gives no value leaves an invalid QVariant, which describeMenu takes as nothing to
// print after the action.
Entry item(QString title, QString action, QVariant value = {}) {
    return {.title = std::move(title), .action = std::move(action), .value = std::move(value)};
}

// Used for a row position and a column. The result is a two-int list, the shape Kind::ints2
// describes.
QVariantList pair(int a, int b) {
    return {a, b};
}

// The tile's application: a running application's bundle, else an
// application entry.
std::optional<QString> tileApp(const SwitcherItem& tile, const ContextMenuQueries& q) {
    // The running bundle wins over the pinned path. A running application without a bundle path
    // falls through to the pinned entry.
    if (tile.runningApp && tile.runningApp->bundlePath)
        return tile.runningApp->bundlePath;
    // A pinned file or folder that is no application bundle gives no application, so its tile gets
    // no Recent Files submenu.
    if (tile.pinnedPath && q.isAppBundle(*tile.pinnedPath))
        return tile.pinnedPath;
    return std::nullopt;
}

void addRecentFilesMenu(Menu& menu, const QString& app, const ContextMenuQueries& q) {
    // Two answers differ here: none adds nothing to the menu, while an empty list still adds the
    // submenu with one disabled line in it.
    const std::optional<QStringList> files = q.recentFiles(app);
    if (!files)
        return; // nothing can tell them yet
    Menu sub;
    if (files->isEmpty()) {
        // The empty action matters: setEnabled passes over items without one, so the disabled
        // state set here lasts.
        Entry none = item(QStringLiteral("No recent files yet"), {});
        none.enabled = false;
        sub.push_back(none);
    }
    // mid clamps to the list's length: 14 files give the first ten in the order received, 3 files
    // give all three.
    for (const QString& file : files->mid(0, 10)) {
        Entry e = item(QFileInfo(file).fileName(), QStringLiteral("openRecentClicked"),
                       QVariantList{file, app});
        // The title is a file's own name, so shownTitle must not put it through L as it does the
        // fixed titles.
        e.named = true;
        e.iconPath = file;
        // The title holds just the file name; the folder in the tool tip tells apart two files of
        // the same name.
        e.toolTip = QFileInfo(file).absolutePath();
        sub.push_back(e);
    }
    menu.push_back(Entry::submenu(QStringLiteral("Recent Files"), QStringLiteral("clock"), sub));
    menu.push_back(Entry::separator());
}

// `custom` is a row's customIndex, not its position in `rows`. The two can differ, so they must
// not be swapped when an item is added.
void addDuplicateAndCopy(Menu& menu, int custom, const ContextMenuQueries& q) {
    menu.push_back(
        item(QStringLiteral("Duplicate Row"), QStringLiteral("duplicateRowClicked"), custom));
    const std::vector<ContextMenuQueries::Workspace> others = q.otherWorkspaces();
    // With no other workspace the submenu is left out rather than shown empty.
    if (others.empty())
        return;
    Menu sub;
    for (const ContextMenuQueries::Workspace& w : others) {
        // LN has already been applied to the name, and `named` below keeps shownTitle from passing
        // the result through L too.
        Entry e = item(LN(w.name), QStringLiteral("copyRowToWorkspaceClicked"),
                       QVariantList{custom, w.id});
        e.named = true; // a name the user gave
        sub.push_back(e);
    }
    menu.push_back(Entry::submenu(QStringLiteral("Copy Row to Workspace"), {}, sub));
}

// Shared by the shrunk, recent and full variants, each of which ends its part of the menu with it.
// The closing separator is why they add none after the call.
void addRowCommands(Menu& menu, int custom, const ContextMenuQueries& q) {
    menu.push_back(item(QStringLiteral("Rename Row…"), QStringLiteral("renameClicked"), custom));
    menu.push_back(item(QStringLiteral("Remove Row…"), QStringLiteral("deleteClicked"), custom));
    addDuplicateAndCopy(menu, custom, q);
    menu.push_back(Entry::separator());
}

// These items carry `i`, the position in `rows`, unlike the row commands, which carry the
// customIndex. `joins` is false for recent rows, which therefore get the split and stack items but
// no join.
void addLineItems(Menu& menu, const SwitcherRow& row, int i, bool joins,
                  const ContextMenuQueries& q) {
    // Half 0 marks a row that is not split, so there is nothing to join or stack and Split Row is
    // the one item that applies.
    if (row.half == 0) {
        menu.push_back(item(QStringLiteral("Split Row"), QStringLiteral("splitClicked"), i));
        return;
    }
    const int n = row.parts;
    // Splitting stops at four parts: a line of 3 may be split once more, a line of 4 may not.
    if (n <= 3)
        menu.push_back(item(QStringLiteral("Split Again"), QStringLiteral("splitClicked"), i));
    if (joins) {
        // Running applications on the line block both joins, but not splitting or stacking.
        const bool held = q.lineHasRunningApps(i);
        // With two parts, joining the neighbour would be the same as joining the whole line, so
        // this item needs at least three. The first part has no left neighbour and joins to the
        // right; the others join to the left.
        if (n > 2 && !held)
            menu.push_back(item(row.half == 1 ? QStringLiteral("Join with Part on the Right")
                                              : QStringLiteral("Join with Part on the Left"),
                                QStringLiteral("joinNeighborClicked"), i));
        if (!held)
            menu.push_back(
                item(QStringLiteral("Join Into One Row"), QStringLiteral("joinClicked"), i));
    }
    // Two parts are called halves; for more, the count goes into the title, so n = 3 gives "Stack
    // Parts as 3 Rows".
    menu.push_back(item(n == 2 ? QStringLiteral("Stack Halves as Two Rows")
                               : QStringLiteral("Stack Parts as %1 Rows").arg(n),
                        QStringLiteral("stackClicked"), i));
}

// Used for both recent files and drives; the caller's action tells them apart. Each value is
// [custom, word], and no word is ticked when `current` matches none of them.
void addSizeWords(Menu& sub, const QString& action, int custom, const QString& current) {
    for (const QString& word : sizeWords) {
        Entry e = item(word, action, QVariantList{custom, word});
        e.checked = word == current;
        sub.push_back(e);
    }
}

// A shrunk row takes this variant whatever else it is. It offers no split, join, stack or tile
// items until the row is expanded.
void addShrunkVariant(Menu& menu, int custom, const ContextMenuQueries& q) {
    menu.push_back(item(QStringLiteral("Expand Row"), QStringLiteral("expandRowClicked"), custom));
    menu.push_back(item(QStringLiteral("Hide Row"), QStringLiteral("hideRowClicked"), custom));
    menu.push_back(Entry::separator());
    addRowCommands(menu, custom, q);
}

// The row must have a customIndex, since it is read without a test; buildContextMenu checks that
// before calling. `tile` may be null, which leaves out the items about one file.
void addRecentVariant(Menu& menu, const SwitcherRow& row, int i, const SwitcherItem* tile,
                      const ContextMenuQueries& q) {
    const int custom = *row.customIndex;
    const std::optional<QString> limit = q.recentOnlyApp(custom);
    if (tile && tile->pinnedPath) {
        // A row already limited to one application does not offer a second limit, and a file whose
        // owner is unknown has nothing to limit to.
        if (!limit && tile->ownerApp)
            menu.push_back(item(
                QStringLiteral("Show Only %1 Files").arg(q.appName(*tile->ownerApp)),
                QStringLiteral("recentOnlyAppClicked"), QVariantList{custom, *tile->ownerApp}));
        menu.push_back(item(QStringLiteral("Remove “%1” from Recent Files").arg(tile->name),
                            QStringLiteral("hideRecentClicked"),
                            QVariantList{custom, *tile->pinnedPath}));
    }
    // The limit belongs to the row and not to a file, so this item does not depend on a tile being
    // under the pointer.
    if (limit)
        menu.push_back(item(QStringLiteral("Show All Recent Files Again"),
                            QStringLiteral("recentOnlyAppClicked"),
                            QVariantList{custom, QString()}));
    // Both items below take their tick from this one flag, so exactly one is ticked. The bool in
    // each value is the setting that item chooses, not a toggle.
    const bool appsOnly = q.isRecentRowAppsOnly(custom);
    Entry all = item(QStringLiteral("All Apps"), QStringLiteral("recentScopeClicked"),
                     QVariantList{custom, false});
    all.checked = !appsOnly;
    Entry mine = item(QStringLiteral("Only Apps in My Rows"), QStringLiteral("recentScopeClicked"),
                      QVariantList{custom, true});
    mine.checked = appsOnly;
    menu.push_back(Entry::submenu(QStringLiteral("Show Files From"), {}, {all, mine}));
    Entry group =
        item(QStringLiteral("Group by App"), QStringLiteral("recentGroupClicked"), custom);
    group.checked = q.isRecentGrouped(custom);
    menu.push_back(group);
    Menu sizes;
    addSizeWords(sizes, QStringLiteral("recentSizeClicked"), custom, q.recentIconSize(custom));
    menu.push_back(Entry::submenu(QStringLiteral("Recent File Size"),
                                  QStringLiteral("textformat.size"), sizes));
    menu.push_back(
        item(QStringLiteral("Clear Recent Files"), QStringLiteral("clearRecentClicked"), custom));
    menu.push_back(Entry::separator());
    addLineItems(menu, row, i, false, q);
    menu.push_back(Entry::separator());
    menu.push_back(item(QStringLiteral("Shrink Row"), QStringLiteral("shrinkRowClicked"), custom));
    menu.push_back(item(QStringLiteral("Hide Row"), QStringLiteral("hideRowClicked"), custom));
    addRowCommands(menu, custom, q);
}

// `i` and `col` give the group tile's place. When the query returns no member list, nothing is
// added, not even the closing separator.
void addGroupItems(Menu& menu, const QString& entry, int i, int col, const ContextMenuQueries& q) {
    const std::optional<QStringList> members = q.groupMembers(entry);
    if (!members)
        return;
    menu.push_back(item(QStringLiteral("Rename Launch Group…"),
                        QStringLiteral("renameGroupClicked"), pair(i, col)));
    menu.push_back(item(QStringLiteral("Add to Launch Group…"), QStringLiteral("addToGroupClicked"),
                        pair(i, col)));
    // An empty group can still be renamed or added to, but has no removal submenu.
    if (!members->isEmpty()) {
        Menu sub;
        for (int m = 0; m < members->size(); ++m) {
            // The value is [row, column, member position]. The third member of the tile at row 1,
            // column 4 gives [1, 4, 2], so equal entries in one group stay distinct.
            Entry e = item(q.shortName(members->at(m)), QStringLiteral("removeFromGroupClicked"),
                           QVariantList{i, col, m});
            e.named = true;
            e.iconPath = members->at(m);
            sub.push_back(e);
        }
        menu.push_back(Entry::submenu(QStringLiteral("Remove from Launch Group"), {}, sub));
    }
    menu.push_back(Entry::separator());
}

// Needs a valid `i` and a row with a customIndex. A non-null `tile` must come with a `col` that is
// set, as buildContextMenu ensures by deriving the tile from the column.
void addFullVariant(Menu& menu, const std::vector<SwitcherRow>& rows, int i, std::optional<int> col,
                    const SwitcherItem* tile, const ContextMenuQueries& q) {
    const SwitcherRow& row = rows[size_t(i)];
    const int custom = *row.customIndex;
    if (tile && !tile->filePath.isEmpty() && q.isEjectable(tile->filePath)) {
        menu.push_back(item(QStringLiteral("Eject “%1”").arg(tile->name),
                            QStringLiteral("ejectClicked"), tile->filePath));
        menu.push_back(Entry::separator());
    }
    if (tile) {
        const int c = *col;
        // Websites and groups get their own items first; other pinned tiles go straight on to the
        // removal item.
        if (tile->pinnedPath) {
            if (q.isWebLinkEntry(*tile->pinnedPath))
                menu.push_back(item(QStringLiteral("Rename Website…"),
                                    QStringLiteral("renameWebsiteClicked"), pair(i, c)));
            else if (q.isGroupEntry(*tile->pinnedPath))
                addGroupItems(menu, *tile->pinnedPath, i, c, q);
        }
        // A tile that is neither a separator nor pinned has no entry to take out of the row, so it
        // gets no removal item.
        if (tile->isSeparator || tile->pinnedPath)
            menu.push_back(item(tile->isSeparator
                                    ? QStringLiteral("Remove Separator")
                                    : QStringLiteral("Remove “%1” from Row").arg(tile->name),
                                QStringLiteral("removeClicked"), pair(i, c)));
        menu.push_back(item(QStringLiteral("Add Separator Here"),
                            QStringLiteral("addSeparatorClicked"), pair(i, c)));
        menu.push_back(Entry::separator());
    }
    const int count = int(row.items.size());
    // This never appears together with "Add Separator Here". In a row of 5 tiles, columns 0 to 4
    // give that item with the column; column 5, or no column, gives this one with -1.
    if (!col || *col == count)
        menu.push_back(item(QStringLiteral("Add Separator"), QStringLiteral("addSeparatorClicked"),
                            pair(i, -1)));
    // The column may equal the tile count here, when the pointer is just past the last tile; -1
    // stands for no column.
    if (!row.isFolder)
        menu.push_back(item(QStringLiteral("New Launch Group…"), QStringLiteral("newGroupClicked"),
                            pair(i, col.value_or(-1))));
    menu.push_back(
        item(QStringLiteral("Add Dock Items"), QStringLiteral("addDockItemsClicked"), i));
    // Adds nothing unless the row holds a drive, so no test is needed here.
    addDriveSizeMenu(menu, rows, i, &q);
    addLineItems(menu, row, i, true, q);
    menu.push_back(Entry::separator());
    menu.push_back(item(QStringLiteral("Shrink Row"), QStringLiteral("shrinkRowClicked"), custom));
    menu.push_back(item(QStringLiteral("Hide Row"), QStringLiteral("hideRowClicked"), custom));
    addRowCommands(menu, custom, q);
}

// Serves rows that have no customIndex and are not automatic. Most items carry no value, as the
// action name alone tells which row is meant.
void addRunningSection(Menu& menu, const SwitcherRow& row, const SwitcherItem* tile,
                       const ContextMenuQueries& q) {
    menu.push_back(item(row.isShrunk ? QStringLiteral("Expand Row") : QStringLiteral("Shrink Row"),
                        QStringLiteral("runningShrinkClicked")));
    if (tile && tile->runningApp)
        menu.push_back(item(QStringLiteral("Hide “%1” from Running Apps").arg(tile->name),
                            QStringLiteral("hideRunningClicked"),
                            QVariant::fromValue(*tile->runningApp)));
    // A local copy, because the sort below reorders it in place.
    std::vector<ContextMenuQueries::HiddenApp> hidden = q.hiddenRunningApps();
    if (!hidden.empty()) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Names are compared by the locale's rules without regard to case. The stable sort keeps
        // names that compare equal in the order the query gave them.
        std::stable_sort(hidden.begin(), hidden.end(), [&](const auto& a, const auto& b) {
            return collator.compare(a.name, b.name) < 0;
        });
        Menu sub;
        for (const ContextMenuQueries::HiddenApp& app : hidden) {
            Entry e = item(app.name, QStringLiteral("showRunningClicked"), app.id);
            e.named = true;
            e.iconPath = app.iconPath;
            sub.push_back(e);
        }
        sub.push_back(Entry::separator());
        // The same action as the items above, but with no value where they carry one application's
        // id.
        sub.push_back(item(QStringLiteral("Show All"), QStringLiteral("showRunningClicked")));
        menu.push_back(
            Entry::submenu(QStringLiteral("Show Hidden Apps"), QStringLiteral("eye"), sub));
    }
    menu.push_back(item(QStringLiteral("Rename Row…"), QStringLiteral("renameRunningClicked")));
    menu.push_back(Entry::separator());
}

void addFrequentSection(Menu& menu, const SwitcherItem* tile) {
    // A tile without a pinned path still gets the item, with an invalid value.
    if (tile)
        menu.push_back(item(QStringLiteral("Remove “%1” from Frequently Used").arg(tile->name),
                            QStringLiteral("forgetFrequentClicked"),
                            tile->pinnedPath ? QVariant(*tile->pinnedPath) : QVariant()));
    menu.push_back(
        item(QStringLiteral("Clear Frequently Used"), QStringLiteral("clearFrequentClicked")));
    menu.push_back(Entry::separator());
}

// Beside a row that is not automatic, new rows are offered above and below it. With no row, or an
// automatic one, the plain list is offered, whose items name no place.
void addNewRowItems(Menu& menu, const SwitcherRow* row) {
    if (row && !row->isAutomatic()) {
        // A row without a customIndex, such as the running applications row, sends -1.
        const int slot = row->customIndex.value_or(-1);
        static const std::pair<const char*, const char*> kinds[] = {
            {"Row for Apps & Files…", "plain"}, {"Folder Row…", "folder"},
            {"Row for Websites…", "websites"},  {"Row from Dock", "dock"},
            {"Row for Hard Drives…", "drives"}, {"Row for Recent Files…", "recent"},
        };
        // False comes first, so "New Row Above" precedes "New Row Below". Each value is [kind,
        // slot, below]: a folder row below slot 2 gives ["folder", 2, true].
        for (const bool below : {false, true}) {
            Menu sub;
            for (const auto& [title, kind] : kinds) {
                // The titles contain a non-ASCII ellipsis, so they must be read as UTF-8.
                sub.push_back(item(QString::fromUtf8(title), QStringLiteral("newRowNextToClicked"),
                                   QVariantList{QString::fromUtf8(kind), slot, below}));
            }
            menu.push_back(below ? Entry::submenu(QStringLiteral("New Row Below"),
                                                  QStringLiteral("arrow.down.to.line"), sub)
                                 : Entry::submenu(QStringLiteral("New Row Above"),
                                                  QStringLiteral("arrow.up.to.line"), sub));
        }
        menu.push_back(item(QStringLiteral("New Row for Running Apps and Hard Drives…"),
                            QStringLiteral("newRunningAndDrivesRowClicked")));
        return;
    }
    static const std::pair<const char*, const char*> plain[] = {
        {"New Row…", "newRowClicked"},
        {"New Folder Row…", "newFolderRowClicked"},
        {"New Row for Websites…", "newWebsitesRowClicked"},
        {"New Row from Dock", "newDockRowClicked"},
        {"New Row for Hard Drives…", "newDrivesRowClicked"},
        {"New Row for Running Apps and Hard Drives…", "newRunningAndDrivesRowClicked"},
        {"New Row for Recent Files…", "newRecentFilesRowClicked"},
    };
    for (const auto& [title, action] : plain)
        menu.push_back(item(QString::fromUtf8(title), QString::fromUtf8(action)));
}

// `q` may be null. The spacing submenu then holds just "Fit to Screen" and its separator, and the
// icon size entry is left out.
void addSizeAndSpacing(Menu& menu, const ContextMenuQueries* q) {
    menu.push_back(Entry::separator());
    if (q && q->hasIconSizeItem())
        menu.push_back({.kind = Entry::Kind::iconSize, .title = QStringLiteral("Icon Size")});
    Menu sub{item(QStringLiteral("Fit to Screen"), QStringLiteral("fitSpacingClicked")),
             Entry::separator()};
    if (q)
        for (const ContextMenuQueries::Spacing& s : q->spacingChoices()) {
            Entry e = item(s.name, QStringLiteral("spacingClicked"), s.points);
            // The setting need not equal a choice exactly: 8.3 ticks a choice of 8, while 9 is 0.7
            // away and stays clear. A distance of exactly 0.5 does not tick.
            e.checked = std::abs(s.points - q->spacingSetting()) < 0.5;
            sub.push_back(e);
        }
    menu.push_back(Entry::submenu(QStringLiteral("Icon Spacing"), {}, sub));
}

// Walks the submenus too and can only turn items off: one disabled earlier, such as "Move Row Up"
// on the first row, stays so. Without `q`, each item that has an action is disabled. Submenu
// titles, separators and the icon size entry keep their state.
void setEnabled(Menu& menu, const ContextMenuQueries* q) {
    for (Entry& e : menu) {
        if (e.kind == Entry::Kind::item && !e.action.isEmpty())
            e.enabled = e.enabled && q && q->built(e.action);
        setEnabled(e.children, q);
    }
}

} // namespace

// Stands outside the unnamed namespace, so it tests its own arguments. A null `q`, a position out
// of range or a row without a customIndex adds nothing.
void addDriveSizeMenu(Menu& menu, const std::vector<SwitcherRow>& rows, int i,
                      const ContextMenuQueries* q) {
    // The range tests must come before the last one, which indexes `rows`.
    if (!q || i < 0 || i >= int(rows.size()) || !rows[size_t(i)].customIndex)
        return;
    const SwitcherRow& row = rows[size_t(i)];
    // One drive is enough; the size chosen applies to the row's customIndex, not to a single tile.
    const bool hasDrive = std::any_of(row.items.begin(), row.items.end(), [&](const auto& t) {
        return t.pinnedPath && q->isDrive(*t.pinnedPath);
    });
    if (!hasDrive)
        return;
    Menu sub;
    addSizeWords(sub, QStringLiteral("driveSizeClicked"), *row.customIndex,
                 q->driveIconSize(*row.customIndex));
    menu.push_back(
        Entry::submenu(QStringLiteral("Drive Icon Size"), QStringLiteral("externaldrive"), sub));
}

// Each step narrows the one before: a tile implies a column, a column implies a row, and a row
// implies a non-null `q`. The code below relies on this chain when it dereferences without testing
// again.
Menu buildContextMenu(const std::vector<SwitcherRow>& rows, std::optional<TileRef> hit,
                      std::optional<int> rowAt, const ContextMenuQueries* q) {
    Menu menu;
    // A hit decides the row even if its position proves invalid; `rowAt` counts only when there is
    // no hit.
    std::optional<int> index = hit ? std::optional<int>(hit->row) : rowAt;
    // Dropping the index without `q` keeps the sections that ask questions from running; the new
    // row and spacing items still appear.
    if (!q || (index && (*index < 0 || *index >= int(rows.size()))))
        index.reset();
    const SwitcherRow* row = index ? &rows[size_t(*index)] : nullptr;
    std::optional<int> col;
    // A column equal to the tile count is kept, meaning the space after the last tile. With 5
    // tiles, column 5 has no tile but still counts as a column; column 6 is dropped while the row
    // remains.
    if (row && hit && hit->col >= 0 && hit->col <= int(row->items.size()))
        col = hit->col;
    const SwitcherItem* tile =
        col && *col < int(row->items.size()) ? &row->items[size_t(*col)] : nullptr;

    if (tile) {
        if (const std::optional<QString> app = tileApp(*tile, *q))
            addRecentFilesMenu(menu, *app, *q);
        if (const std::optional<QUrl> url = q->finderURL(*tile)) {
            Entry e =
                item(QStringLiteral("Show in Finder"), QStringLiteral("showInFinderClicked"), *url);
            e.symbol = QStringLiteral("folder");
            menu.push_back(e);
            menu.push_back(Entry::separator());
        }
    }
    if (row) {
        const int i = *index;
        // The order of tests matters: shrunk is tested before recent, so a shrunk recent row gets
        // the short variant.
        if (row->customIndex) {
            if (row->isShrunk)
                addShrunkVariant(menu, *row->customIndex, *q);
            else if (row->isRecent)
                addRecentVariant(menu, *row, i, tile, *q);
            else
                addFullVariant(menu, rows, i, col, tile, *q);
        } else if (!row->isAutomatic()) {
            addRunningSection(menu, *row, tile, *q);
        } else if (row->isFrequent) {
            addFrequentSection(menu, tile);
        }
        // Automatic rows cannot be moved, and the row above them cannot move down past them.
        if (!row->isAutomatic()) {
            Entry up = item(QStringLiteral("Move Row Up"), QStringLiteral("moveUpClicked"), i);
            up.enabled = i > 0;
            Entry down =
                item(QStringLiteral("Move Row Down"), QStringLiteral("moveDownClicked"), i);
            // The bound is tested first, because the last row has no next one to read: with 3 rows
            // and i = 2, 2 < 2 fails and rows[3] is not touched.
            down.enabled = i < int(rows.size()) - 1 && !rows[size_t(i) + 1].isAutomatic();
            menu.push_back(up);
            menu.push_back(down);
            menu.push_back(Entry::separator());
        }
    }
    addNewRowItems(menu, row);
    addSizeAndSpacing(menu, q);
    // Must run after all sections are in, since it sets the state of entries already present.
    setEnabled(menu, q);
    return menu;
}

// Makes a title fit for one menu line of at most `maxWidth`, measured before the ampersands are
// doubled. The stored title stays unchanged.
QString shownTitle(const ContextMenuEntry& e, const QFontMetrics& metrics, int maxWidth) {
    QString text = e.named ? e.title : L(e.title);
    // The pair goes first so that it becomes one space; replacing its two characters separately
    // would leave two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    // Cutting in the middle keeps both the start of a name and its end, where a file's extension
    // stands.
    text = metrics.elidedText(text, Qt::ElideMiddle, maxWidth);
    // Qt menus read a single & as a shortcut mark, so "R&D" becomes "R&&D" to show as written.
    // This comes after the cut, so that doubling does not count towards the width and no pair is
    // split.
    return text.replace(u'&', QLatin1String("&&"));
}

// Gives one line per entry, indented two spaces per level, using stored titles rather than those
// from shownTitle. Moving up the first row reads "Move Row Up -> moveUpClicked(0) [off]".
QString describeMenu(const Menu& menu, int depth) {
    QString out;
    const QString indent(depth * 2, u' ');
    for (const Entry& e : menu) {
        out += indent;
        // The `continue` statements go on to the next entry of the loop, so the action, value and
        // state marks below are written for plain items alone.
        switch (e.kind) {
        case Entry::Kind::separator:
            out += QStringLiteral("---\n");
            continue;
        case Entry::Kind::iconSize:
            out += QStringLiteral("[Icon Size]\n");
            continue;
        case Entry::Kind::submenu:
            // The nested text already ends each of its lines with a line break, so none is added
            // here.
            out += e.title + QStringLiteral(" >\n") + describeMenu(e.children, depth + 1);
            continue;
        case Entry::Kind::item:
            break;
        }
        out += e.title;
        if (!e.action.isEmpty()) {
            out += QStringLiteral(" -> ") + e.action;
            if (e.value.isValid())
                out +=
                    QStringLiteral("(") + contextActions::describe(e.value) + QStringLiteral(")");
        }
        if (!e.enabled)
            out += QStringLiteral(" [off]");
        if (e.checked)
            out += QStringLiteral(" [on]");
        out += u'\n';
    }
    return out;
}
