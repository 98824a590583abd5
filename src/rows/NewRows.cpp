// New rows: the new-row menu, the name prompts, and where a new row lands.
#include "language/Languages.h"
#include "platform/Scheduler.h"
#include "rows/RowEditingPart.h"
#include "rows/RowsNeeds.h"
#include "widgets/Symbols.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <memory>

// Finds where a new row goes. The running-apps row is not in `tabs`: runningPosition counts the
// stored rows above it, so with A, B, C and position 2 the order is A, B, running, C. Index 2
// could then mean either side of the running row, and beforeRunning settles which. Neighbouring
// rows that share a pairID form one line, which a new row must not split.
RowEditingPart::RowSlot RowEditingPart::rowSlot(const std::vector<CustomTab>& tabs,
                                                int runningPosition,
                                                const std::optional<QString>& runningPair,
                                                std::optional<int> nextTo, bool below) {
    const int n = int(tabs.size());
    const auto pairOf = [&](int i) { return tabs[size_t(i)].pairID; };
    const auto runningLineSlot = [&] {
        const int r = std::clamp(runningPosition, 0, n);
        if (!below)
            return RowSlot{r, true};
        // Stored rows of the running pair follow the running row on its line, so the slot moves
        // past them: position 2 with rows 2 and 3 in that pair gives index 4.
        int i = r;
        if (runningPair)
            while (i < n && pairOf(i) == runningPair)
                ++i;
        return RowSlot{i, false};
    };
    if (!nextTo || *nextTo < 0 || *nextTo >= n)
        return runningLineSlot();
    const int c = *nextTo;
    const std::optional<QString> p = pairOf(c);
    // A neighbour on the running line counts as that line, or the new row would come between the
    // running row and its partners.
    if (p && p == runningPair)
        return runningLineSlot();
    // Widened to the whole line: if rows 1 and 2 are a pair, below either of them is index 3 and
    // above either is index 1.
    int lo = c, hi = c;
    if (p) {
        while (lo > 0 && pairOf(lo - 1) == p)
            --lo;
        while (hi + 1 < n && pairOf(hi + 1) == p)
            ++hi;
    }
    // With B directly above the running row at position 2 and C below it, below B is index 2
    // before the running row; above C is also index 2, but after it.
    return below ? RowSlot{hi + 1, true} : RowSlot{lo, false};
}

RowEditingPart::RowSlot RowEditingPart::rowSlot(std::optional<int> nextTo, bool below) const {
    return rowSlot(m_rows.storedRows(), m_needs.runningRowPosition(), runningPairID(m_services),
                   nextTo, below);
}

// Keeps the name and workspace beside the index, so that resolve can find the row again after a
// dialog.
std::optional<RowEditingPart::StoredRowRef> RowEditingPart::storedRowRef(int customIndex) const {
    const auto& tabs = m_rows.storedRows();
    if (customIndex < 0 || customIndex >= int(tabs.size()))
        return std::nullopt;
    return StoredRowRef{customIndex, tabs[size_t(customIndex)].name, m_needs.activeWorkspace()};
}

// The index counts only while its row still bears the name; otherwise a single row of that name is
// accepted. A reference to row 3, Work, finds row 2 once a row above has gone. In another
// workspace it finds nothing, since the same index and name could be a different row.
std::optional<int> RowEditingPart::resolve(const StoredRowRef& ref) const {
    if (ref.workspace != m_needs.activeWorkspace())
        return std::nullopt;
    const auto& tabs = m_rows.storedRows();
    if (ref.index >= 0 && ref.index < int(tabs.size()) && tabs[size_t(ref.index)].name == ref.name)
        return ref.index;
    std::optional<int> found;
    for (int i = 0; i < int(tabs.size()); ++i) {
        if (tabs[size_t(i)].name != ref.name)
            continue;
        if (found)
            return std::nullopt; // two rows of that name: neither is surely it
        found = i;
    }
    return found;
}

// Turns the request into an index as late as possible, after the name prompt, because rows may
// change meanwhile. The request is taken away, so a second call simply returns true and leaves
// pendingRowSlot alone. False means that the neighbour can no longer be found, and then no row
// should be added.
bool RowEditingPart::settlePendingSlot() {
    const std::optional<SlotRequest> request = std::exchange(pendingSlotRequest, {});
    if (!request)
        return true;
    std::optional<int> nextTo;
    if (request->nextTo) {
        nextTo = resolve(*request->nextTo);
        if (!nextTo) {
            pendingRowSlot.reset();
            return false;
        }
    }
    pendingRowSlot = rowSlot(nextTo, request->below);
    return true;
}

// Returns the new row's index, or nothing when its neighbour can no longer be found. The caller
// must still call storeRows.
std::optional<int> RowEditingPart::addNewTab(CustomTab tab) {
    if (!settlePendingSlot())
        return std::nullopt;
    // Taken, not just read, so the slot serves one row; without a slot the row goes to the end.
    const std::optional<RowSlot> slot = std::exchange(pendingRowSlot, {});
    auto& tabs = m_rows.rowsToChange();
    const int n = int(tabs.size());
    if (!slot) {
        tabs.push_back(std::move(tab));
        return n;
    }
    const int k = std::clamp(slot->index, 0, n);
    tabs.insert(tabs.begin() + k, std::move(tab));
    const int running = m_needs.runningRowPosition();
    // Keeps the running row between the same neighbours: at position 2, an insert at 1 moves it to
    // 3, while one at 2 moves it only if the slot lies before it.
    if (k < running || (k == running && slot->beforeRunning))
        m_needs.setRunningRowPosition(running + 1);
    return k;
}

// ---- The new-row menu ------------------------------------------------------

std::vector<RowEditingPart::NewRowItem> RowEditingPart::newRowItems(bool prefixed) {
    using P = RowEditingPart;
    const auto title = [prefixed](const char* footer, const char* settings) {
        return QString::fromUtf8(prefixed ? footer : settings);
    };
    return {
        {title("New Row for Apps & Files…", "Row for Apps & Files…"), QStringLiteral("plus"),
         [](P& p) { p.newPlainRowChosen(); }},
        {title("New Folder Row…", "Folder Row…"), QStringLiteral("folder.badge.plus"),
         [](P& p) { p.newFolderRowChosen(); }},
        {title("New Row for Websites…", "Row for Websites…"), QStringLiteral("globe"),
         [](P& p) { p.newWebsitesRowChosen(); }},
        {title("New Row from Dock", "Row from Dock"), QStringLiteral("dock.rectangle"),
         [](P& p) { p.newDockRowChosen(); }},
        {title("New Row for Hard Drives…", "Row for Hard Drives…"), QStringLiteral("externaldrive"),
         [](P& p) { p.m_needs.newDrivesRowChosen(); }},
        {title("New Row for Running Apps and Hard Drives…",
               "Row for Running Apps and Hard Drives…"),
         QStringLiteral("rectangle.split.2x1"),
         [](P& p) { p.m_needs.newRunningAndDrivesRowChosen(); }},
        {title("New Row for Recent Files…", "Row for Recent Files…"), QStringLiteral("clock"),
         [](P& p) { p.newRecentFilesRowChosen(); }},
    };
}

void RowEditingPart::addNewRowItems(QMenu& menu, bool prefixed) {
    QPointer<QObject> owner(m_needs.owner());
    for (const NewRowItem& item : newRowItems(prefixed)) {
        QAction* action = menu.addAction(L(item.title));
        if (!prefixed)
            if (const QIcon icon = symbolIcon(item.symbol); !icon.isNull())
                action->setIcon(icon);
        action->setEnabled(item.choose != nullptr);
        if (!item.choose)
            continue;
        // `choose` is copied because the list of items ends with this loop. The connection hangs
        // on the menu, not the owner, hence the check of `owner` first.
        QObject::connect(action, &QAction::triggered, &menu, [this, owner, choose = item.choose] {
            if (owner)
                choose(*this);
        });
    }
}

void RowEditingPart::newRowClicked(QWidget* button) {
    if (!button)
        return;
    // Owned here, not by the button: a panel closed while the menu is open
    // must not delete it under exec.
    auto menu = std::make_unique<QMenu>();
    addNewRowItems(*menu, true);
    // "&" stays a character, never a keyboard mark.
    for (QAction* action : menu->actions())
        action->setText(action->text().replace(u'&', QStringLiteral("&&")));
    m_needs.setShowingMenu(true);
    // Just below the button's bottom edge, as the menu's top-left corner.
    menu->exec(button->mapToGlobal(QPoint(0, button->height() + 4)));
    // Cleared through the main queue and not straight after exec, the route the plain and folder
    // choices take too.
    platform::mainQueue(m_services, m_needs.owner(), [this] { m_needs.setShowingMenu(false); });
}

// A menu's choices run once the menu has closed; none runs once the owner has gone.
void RowEditingPart::newPlainRowChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { newRow(); });
}

void RowEditingPart::newFolderRowChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { newFolderRow(); });
}

void RowEditingPart::newWebsitesRowChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { newWebsitesRow(); });
}

void RowEditingPart::newDockRowChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { m_needs.newDockRow(); });
}

void RowEditingPart::newRecentFilesRowChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { newRecentFilesRow(); });
}

// ---- Making the rows -----------------------------------------------------------

void RowEditingPart::newRow() {
    const auto name =
        m_needs.askName(QStringLiteral("Name for the new row"), L(QStringLiteral("New Row")));
    if (!name) {
        m_panel.showPanel();
        return;
    }
    if (addNewTab(CustomTab{.name = *name, .paths = {}}))
        m_rows.storeRows();
    m_panel.showPanel();
}

void RowEditingPart::newFolderRow() {
    // "Folders" and "Websites" stay English: they name the row, not the program.
    const auto name =
        m_needs.askName(QStringLiteral("Name for the new folder row"), QStringLiteral("Folders"));
    const std::optional<int> row =
        name ? addNewTab(CustomTab{.name = *name, .paths = {}, .foldersOnly = true}) : std::nullopt;
    // A cancelled prompt and a vanished neighbour both end here, with nothing stored.
    if (!row) {
        m_panel.showPanel();
        return;
    }
    // The row is stored, still empty, before addItems starts.
    m_rows.storeRows();
    addItems(*row);
}

void RowEditingPart::newWebsitesRow() {
    const auto name = m_needs.askName(QStringLiteral("Name for the new websites row"),
                                      QStringLiteral("Websites"));
    const std::optional<int> row =
        name ? addNewTab(CustomTab{.name = *name, .paths = {}, .websitesOnly = true})
             : std::nullopt;
    if (!row) {
        m_panel.showPanel();
        return;
    }
    m_rows.storeRows();
    addWebsite(*row, true);
}

void RowEditingPart::newRecentFilesRow() {
    const auto name = m_needs.askName(QStringLiteral("Name for the new recent files row"),
                                      L(QStringLiteral("Recent Files")));
    if (!name) {
        m_panel.showPanel();
        return;
    }
    // Settled ahead of addNewTab so that no edit is remembered for a row that cannot be placed.
    // addNewTab then finds no request and uses the slot kept here, so its result needs no check.
    if (!settlePendingSlot()) {
        m_panel.showPanel();
        return;
    }
    m_rows.rememberRowEdit(QStringLiteral("New Row"));
    addNewTab(CustomTab{.name = *name, .paths = {}, .recentFiles = true});
    m_rows.storeRows();
    m_needs.refreshRecentFiles();
    m_needs.rebuildEdited();
    m_panel.showPanel();
}

void RowEditingPart::newRow(const QString& kind, std::optional<int> nextTo, bool below) {
    // A stored index that names no row stands for the running-apps row.
    pendingSlotRequest = SlotRequest{nextTo ? storedRowRef(*nextTo) : std::nullopt, below};
    pendingRowSlot.reset();
    // The makers read the request through addNewTab or settlePendingSlot; an unknown kind gives a
    // plain row.
    if (kind == QLatin1String("folder"))
        newFolderRow();
    else if (kind == QLatin1String("websites"))
        newWebsitesRow();
    else if (kind == QLatin1String("dock"))
        m_needs.newDockRow();
    else if (kind == QLatin1String("drives"))
        m_needs.newDrivesRow();
    else if (kind == QLatin1String("recent"))
        newRecentFilesRow();
    else
        newRow();
    // Cleared even when unused, as after a cancelled prompt; otherwise the next row from the menu
    // would land there. A maker must therefore add its row before it returns.
    pendingSlotRequest.reset();
    pendingRowSlot.reset();
    if (m_panel.panelShowing())
        m_needs.rebuildEdited();
}
