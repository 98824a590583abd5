// New rows: the new-row menu, the name prompts, and where a new row lands.
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/Scheduler.h"
#include "widgets/Symbols.h"

#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <memory>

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
    if (p && p == runningPair)
        return runningLineSlot();
    int lo = c, hi = c;
    if (p) {
        while (lo > 0 && pairOf(lo - 1) == p)
            --lo;
        while (hi + 1 < n && pairOf(hi + 1) == p)
            ++hi;
    }
    return below ? RowSlot{hi + 1, true} : RowSlot{lo, false};
}

RowEditingPart::RowSlot RowEditingPart::rowSlot(std::optional<int> nextTo, bool below) const {
    const auto& c = ctl();
    return rowSlot(c.customTabs, c.runningPosition, runningPairID(), nextTo, below);
}

std::optional<RowEditingPart::StoredRowRef> RowEditingPart::storedRowRef(int customIndex) const {
    const auto& c = ctl();
    if (customIndex < 0 || customIndex >= int(c.customTabs.size()))
        return std::nullopt;
    return StoredRowRef{customIndex, c.customTabs[size_t(customIndex)].name, c.activeWorkspaceID};
}

std::optional<int> RowEditingPart::resolve(const StoredRowRef& ref) const {
    const auto& c = ctl();
    if (ref.workspace != c.activeWorkspaceID)
        return std::nullopt;
    const auto& tabs = c.customTabs;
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

std::optional<int> RowEditingPart::addNewTab(CustomTab tab) {
    auto& c = ctl();
    if (!settlePendingSlot())
        return std::nullopt;
    const std::optional<RowSlot> slot = std::exchange(pendingRowSlot, {});
    const int n = int(c.customTabs.size());
    if (!slot) {
        c.customTabs.push_back(std::move(tab));
        return n;
    }
    const int k = std::clamp(slot->index, 0, n);
    c.customTabs.insert(c.customTabs.begin() + k, std::move(tab));
    if (k < c.runningPosition || (k == c.runningPosition && slot->beforeRunning))
        ++c.runningPosition;
    return k;
}

// ---- The new-row menu ------------------------------------------------------

std::vector<RowEditingPart::NewRowItem> RowEditingPart::newRowItems(bool prefixed) {
    using C = QuillomarController;
    const auto title = [prefixed](const char* footer, const char* settings) {
        return QString::fromUtf8(prefixed ? footer : settings);
    };
    return {
        {title("New Row for Apps & Files…", "Row for Apps & Files…"), QStringLiteral("plus"),
         [](C& c) { c.newPlainRowChosen(); }},
        {title("New Folder Row…", "Folder Row…"), QStringLiteral("folder.badge.plus"),
         [](C& c) { c.newFolderRowChosen(); }},
        {title("New Row for Websites…", "Row for Websites…"), QStringLiteral("globe"),
         [](C& c) { c.newWebsitesRowChosen(); }},
        {title("New Row from Dock", "Row from Dock"), QStringLiteral("dock.rectangle"),
         [](C& c) { c.newDockRowChosen(); }},
        {title("New Row for Hard Drives…", "Row for Hard Drives…"), QStringLiteral("externaldrive"),
         [](C& c) { c.newDrivesRowChosen(); }},
        {title("New Row for Running Apps and Hard Drives…",
               "Row for Running Apps and Hard Drives…"),
         QStringLiteral("rectangle.split.2x1"), [](C& c) { c.newRunningAndDrivesRowChosen(); }},
        {title("New Row for Recent Files…", "Row for Recent Files…"), QStringLiteral("clock"),
         [](C& c) { c.newRecentFilesRowChosen(); }},
    };
}

void RowEditingPart::addNewRowItems(QMenu& menu, bool prefixed) {
    QPointer<QuillomarController> weak(&ctl());
    for (const NewRowItem& item : newRowItems(prefixed)) {
        QAction* action = menu.addAction(L(item.title));
        if (!prefixed)
            if (const QIcon icon = symbolIcon(item.symbol); !icon.isNull())
                action->setIcon(icon);
        action->setEnabled(item.choose != nullptr);
        if (!item.choose)
            continue;
        QObject::connect(action, &QAction::triggered, &menu, [weak, choose = item.choose] {
            if (weak)
                choose(*weak);
        });
    }
}

void RowEditingPart::newRowClicked(QWidget* button) {
    if (!button)
        return;
    auto& c = ctl();
    // Owned here, not by the button: a panel closed while the menu is open
    // must not delete it under exec.
    auto menu = std::make_unique<QMenu>();
    addNewRowItems(*menu, true);
    // "&" stays a character, never a keyboard mark.
    for (QAction* action : menu->actions())
        action->setText(action->text().replace(u'&', QStringLiteral("&&")));
    c.isShowingMenu = true;
    // Just below the button's bottom edge, as the menu's top-left corner.
    menu->exec(button->mapToGlobal(QPoint(0, button->height() + 4)));
    QuillomarController* self = &c;
    platform::mainQueue(self, [self] { self->isShowingMenu = false; });
}

namespace {

// Runs `op` on the controller once the menu that chose it has closed. A plain
// function, not a pointer to a member: the operations live in base parts, and
// the sanitizer's type check misreads calls through such pointers.
void queued(QuillomarController& c, void (*op)(QuillomarController&)) {
    QPointer<QuillomarController> weak(&c);
    platform::mainQueue(&c, [weak, op] {
        if (weak)
            op(*weak);
    });
}

} // namespace

void RowEditingPart::newPlainRowChosen() {
    queued(ctl(), [](QuillomarController& q) { q.newRow(); });
}

void RowEditingPart::newFolderRowChosen() {
    queued(ctl(), [](QuillomarController& q) { q.newFolderRow(); });
}

void RowEditingPart::newWebsitesRowChosen() {
    queued(ctl(), [](QuillomarController& q) { q.newWebsitesRow(); });
}

void RowEditingPart::newDockRowChosen() {
    queued(ctl(), [](QuillomarController& q) { q.newDockRow(); });
}

void RowEditingPart::newRecentFilesRowChosen() {
    queued(ctl(), [](QuillomarController& q) { q.newRecentFilesRow(); });
}

// ---- Making the rows -----------------------------------------------------------

void RowEditingPart::newRow() {
    auto& c = ctl();
    const auto name =
        c.askForName(QStringLiteral("Name for the new row"), L(QStringLiteral("New Row")));
    if (!name) {
        c.show();
        return;
    }
    if (c.addNewTab(CustomTab{.name = *name, .paths = {}}))
        c.saveTabs();
    c.show();
}

void RowEditingPart::newFolderRow() {
    auto& c = ctl();
    // "Folders" and "Websites" stay English: they name the row, not the program.
    const auto name =
        c.askForName(QStringLiteral("Name for the new folder row"), QStringLiteral("Folders"));
    const std::optional<int> row =
        name ? c.addNewTab(CustomTab{.name = *name, .paths = {}, .foldersOnly = true})
             : std::nullopt;
    if (!row) {
        c.show();
        return;
    }
    c.saveTabs();
    c.addItems(*row);
}

void RowEditingPart::newWebsitesRow() {
    auto& c = ctl();
    const auto name =
        c.askForName(QStringLiteral("Name for the new websites row"), QStringLiteral("Websites"));
    const std::optional<int> row =
        name ? c.addNewTab(CustomTab{.name = *name, .paths = {}, .websitesOnly = true})
             : std::nullopt;
    if (!row) {
        c.show();
        return;
    }
    c.saveTabs();
    c.addWebsite(*row, true);
}

void RowEditingPart::newRecentFilesRow() {
    auto& c = ctl();
    const auto name = c.askForName(QStringLiteral("Name for the new recent files row"),
                                   L(QStringLiteral("Recent Files")));
    if (!name) {
        c.show();
        return;
    }
    if (!settlePendingSlot()) {
        c.show();
        return;
    }
    c.rememberForUndo(QStringLiteral("New Row"));
    c.addNewTab(CustomTab{.name = *name, .paths = {}, .recentFiles = true});
    c.saveTabs();
    c.refreshRecentFiles(true);
    c.reloadEdited();
    c.show();
}

void RowEditingPart::newRow(const QString& kind, std::optional<int> nextTo, bool below) {
    auto& c = ctl();
    // A stored index that names no row stands for the running-apps row.
    pendingSlotRequest = SlotRequest{nextTo ? storedRowRef(*nextTo) : std::nullopt, below};
    pendingRowSlot.reset();
    if (kind == QLatin1String("folder"))
        c.newFolderRow();
    else if (kind == QLatin1String("websites"))
        c.newWebsitesRow();
    else if (kind == QLatin1String("dock"))
        c.newDockRow();
    else if (kind == QLatin1String("drives"))
        c.newDrivesRow();
    else if (kind == QLatin1String("recent"))
        c.newRecentFilesRow();
    else
        c.newRow();
    pendingSlotRequest.reset();
    pendingRowSlot.reset();
    if (c.isPanelVisible())
        c.reloadEdited();
}
