/*
 * Edits the switcher's rows by their displayed position: stepping one along, dragging it over
 * several places, merging it into another, or setting two side by side. A displayed position is
 * first turned into an index in the stored rows. The running-apps row has no such index, so its
 * place is kept apart as a number that must be corrected whenever stored rows move or vanish. An
 * edit that goes through changes the rows, stores them and then has the display brought up to
 * date.
 */
#include "language/Languages.h"
#include "metrics/PanelMetrics.h"
#include "model/TileKinds.h"
#include "platform/DialogService.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditHelpers.h"
#include "rows/RowEditingPart.h"
#include "rows/RowsNeeds.h"

#include <algorithm>

namespace {

// What a walk needs of a displayed row: which stored row it shows, if any.
struct Slot {
    // Empty for the running-apps row. An index outside the stored rows is refused by stepRow.
    std::optional<int> custom;
    bool automatic = false;
};

// Here `none` means a place was out of range, `automatic` that nothing changed but the display
// should still be rebuilt, and `moved` that there is something to store.
enum class Step { none, automatic, moved };

// One step of displayed row r by d over `places`, changing the stored rows
// and the running-apps position as a rebuild would then show them.
Step stepRow(RowsNeeds& needs, RowStore& store, std::vector<Slot>& places, int r, int d) {
    const int t = r + d;
    const int count = int(places.size());
    if (r < 0 || r >= count || t < 0 || t >= count)
        return Step::none;
    Slot& a = places[size_t(r)];
    Slot& b = places[size_t(t)];
    if (a.automatic || b.automatic)
        return Step::automatic;
    auto& tabs = store.rowsToChange();
    const int stored = int(tabs.size());
    const auto valid = [stored](const std::optional<int>& i) {
        return i && *i >= 0 && *i < stored;
    };
    // The running-apps row passes a stored row, so only its position number changes. With stored
    // rows A and B shown as A, running, B, a step down gives 1 + 1 = 2, behind B, and a step up
    // gives 0, ahead of A. The slots are swapped so that a longer walk finds the running row at
    // its new place.
    if (!a.custom && valid(b.custom)) {
        needs.setRunningRowPosition(d <= 0 ? *b.custom : *b.custom + 1);
        std::swap(a, b);
    } else if (!b.custom && valid(a.custom)) {
        // The mirror case: a stored row passes the running-apps row. Row 0 stepping down past it
        // leaves the running row at position 0, while row 1 stepping up past it leaves it at 2.
        needs.setRunningRowPosition(d <= 0 ? *a.custom + 1 : *a.custom);
        std::swap(a, b);
    } else if (valid(a.custom) && valid(b.custom)) {
        // The displayed places keep their stored indices; their rows swap.
        std::swap(tabs[size_t(*a.custom)], tabs[size_t(*b.custom)]);
    } else {
        return Step::automatic;
    }
    return Step::moved;
}

std::vector<Slot> placesOf(const std::vector<SwitcherRow>& rows) {
    std::vector<Slot> places;
    places.reserve(rows.size());
    for (const SwitcherRow& row : rows)
        places.push_back({row.customIndex, row.isAutomatic()});
    return places;
}

} // namespace

void RowEditingPart::moveRowBy(int row, int by) {
    std::vector<Slot> places = placesOf(m_rows.shownRows());
    switch (stepRow(m_needs, m_rows, places, row, by)) {
    case Step::none:
        return;
    case Step::moved:
        m_rows.storeRows();
        // Both outcomes rebuild the display, but only a real move has changed rows to store.
        [[fallthrough]];
    case Step::automatic:
        m_needs.rebuildEdited();
    }
}

void RowEditingPart::moveRow(int from, int to) {
    if (from == to)
        return;
    // Between steps only the order matters, so the walk runs on the rows'
    // stored indices and the list is stored and rebuilt once at the end.
    std::vector<Slot> places = placesOf(m_rows.shownRows());
    const int s = from < to ? 1 : -1;
    bool moved = false;
    bool rebuild = false;
    // Neighbours swap one pair at a time, so the rows passed over keep their order: moving 0 to 3
    // in A B C D gives B C D A. If the walk stops early, the steps already made are kept and
    // stored.
    for (int f = from; f != to; f += s) {
        const Step step = stepRow(m_needs, m_rows, places, f, s);
        if (step == Step::none)
            break;
        rebuild = true;
        // A step that changed nothing stops the walk: going on would swap
        // the rows beyond it instead.
        if (step == Step::automatic)
            break;
        moved = true;
    }
    if (moved)
        m_rows.storeRows();
    if (rebuild)
        m_needs.rebuildEdited();
}

bool RowEditingPart::canCombineRows(int from, int into) const {
    const auto& rows = m_rows.shownRows();
    const int count = int(rows.size());
    if (from < 0 || from >= count || into < 0 || into >= count || from == into)
        return false;
    const SwitcherRow& a = rows[size_t(from)];
    const SwitcherRow& b = rows[size_t(into)];
    if (!a.customIndex || !b.customIndex || *a.customIndex == *b.customIndex)
        return false;
    // combineRow dereferences both indices and reads the stored rows with them unchecked, so the
    // range has to be settled here.
    const int stored = int(m_rows.storedRows().size());
    if (*a.customIndex < 0 || *a.customIndex >= stored || *b.customIndex < 0 ||
        *b.customIndex >= stored)
        return false;
    return !a.isRecent && !b.isRecent && !a.isAutomatic() && !b.isAutomatic();
}

void RowEditingPart::combineRow(int from, int into) {
    if (!canCombineRows(from, into)) {
        m_needs.rebuildEdited();
        return;
    }
    auto& tabs = m_rows.rowsToChange();
    int ai = *m_rows.shownRows()[size_t(from)].customIndex;
    int bi = *m_rows.shownRows()[size_t(into)].customIndex;
    // Only a target with at least one entry that is not a separator is worth a question. Otherwise
    // the merge goes ahead at once with the panel left up.
    const bool ask =
        std::any_of(tabs[size_t(bi)].paths.cbegin(), tabs[size_t(bi)].paths.cend(),
                    [](const QString& entry) { return !tiles::isSeparatorEntry(entry); });
    if (ask) {
        const QString srcName = tabs[size_t(ai)].name;
        const QString dstName = tabs[size_t(bi)].name;
        // From here each way out has to show the panel again, whether the merge is cancelled or
        // done.
        m_panel.putPanelAway();
        m_panel.bringProgramForward();
        const int answer =
            platform::DialogService::of(m_services)
                .runJugglerAlert(
                    QStringLiteral("Add row to existing row?"),
                    filled(QStringLiteral("Everything in “{0}” goes to the end of “{1}”, and "
                                          "the “{2}” row is removed.\n\nChanged your mind "
                                          "afterwards? Choose Undo (⌘Z)."),
                           {srcName, dstName, srcName}),
                    {QStringLiteral("Add to Row"), QStringLiteral("Cancel")});
        // The rows may have changed while the question was up.
        const auto src = rowedits::findAgain(tabs, ai, srcName);
        const auto dst = rowedits::findAgain(tabs, bi, dstName);
        if (answer != platform::DialogService::firstButton || !src || !dst || *src == *dst) {
            m_panel.showPanel();
            return;
        }
        ai = *src;
        bi = *dst;
    }

    // Comes after the last way out and before the first change to the rows.
    m_rows.rememberRowEdit(QStringLiteral("Add Row to Row"));
    // A copy, because the row itself is erased below. `target` is a reference into the same
    // vector, so it must not be used after that erase.
    const CustomTab source = tabs[size_t(ai)];
    CustomTab& target = tabs[size_t(bi)];
    // Compared against what the target held beforehand, not as it grows: x merged with x, y, y
    // becomes x, y, y. Separators are carried over without this check.
    const QStringList held = target.paths;
    for (const QString& entry : source.paths) {
        if (tiles::isSeparatorEntry(entry) || !held.contains(entry))
            target.paths.append(entry);
    }
    if (source.drivesRow.value_or(false))
        target.drivesRow = true;
    tabs.erase(tabs.begin() + ai);
    // The position counts the stored rows ahead of the running-apps row, so erasing one of those
    // moves it back: with position 3, erasing row 1 gives 2, while erasing row 3 leaves 3.
    int running = m_needs.runningRowPosition();
    if (ai < running)
        --running;
    m_needs.setRunningRowPosition(std::min(running, int(tabs.size())));
    tidySplitGroups();
    m_rows.storeRows();
    if (ask)
        m_panel.showPanel();
    else
        m_needs.rebuildEdited();
}

bool RowEditingPart::canPlaceRowBeside(int from, int target) const {
    if (m_needs.panelWrapsRows())
        return false;
    const auto& rows = m_rows.shownRows();
    const int count = int(rows.size());
    if (from < 0 || from >= count || target < 0 || target >= count || from == target)
        return false;
    const SwitcherRow& a = rows[size_t(from)];
    const SwitcherRow& b = rows[size_t(target)];
    if (a.isAutomatic() || b.isAutomatic() || a.line == b.line ||
        b.parts >= PanelMetrics::maxSplitParts)
        return false;
    // placeRowBeside dereferences both entry indices without a further check.
    return lineEntryIndex(from) && lineEntryIndex(target);
}

void RowEditingPart::placeRowBeside(int from, int target, bool onLeft) {
    if (!canPlaceRowBeside(from, target)) {
        m_needs.rebuildEdited();
        return;
    }
    const int f = *lineEntryIndex(from);
    const int g = *lineEntryIndex(target);
    m_rows.rememberRowEdit(QStringLiteral("Place Side by Side"));

    std::vector<LineEntry> list = lineEntries();
    // The running-apps row's identifier while the list is rearranged.
    std::optional<QString> holder = runningPairID(m_services);
    // The running-apps row has no tab to carry a pair identifier, so these two helpers read and
    // write `holder` in its stead and let both kinds of entry be treated alike.
    const auto pairOf = [&holder](const LineEntry& e) {
        return e.isRunning() ? holder : e.tab->pairID;
    };
    const auto withPair = [&holder](LineEntry& e, const QString& pid) {
        if (e.isRunning())
            holder = pid;
        else
            e.tab->pairID = pid;
    };

    LineEntry moving = std::move(list[size_t(f)]);
    list.erase(list.begin() + f);
    // Removing the moving entry shifts those after it: from 1 to 3 the target is now at 2, from 3
    // to 1 it stays at 1.
    const int t = f < g ? g - 1 : g;
    const auto held = pairOf(list[size_t(t)]);
    // A target that already has an identifier keeps it, so the moving row joins the existing
    // group. The moving row's own former identifier is overwritten.
    const QString pid = held ? *held : newPairID();
    withPair(list[size_t(t)], pid);
    withPair(moving, pid);
    list.insert(list.begin() + (onLeft ? t : t + 1), std::move(moving));

    std::vector<CustomTab> tabs;
    tabs.reserve(list.size());
    // Splits the list back into stored rows and a position: A, running, B gives rows A, B and
    // position 1. The tabs are moved out, so the list must not be read afterwards.
    int running = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].isRunning())
            running = int(i);
        else
            tabs.push_back(std::move(*list[i].tab));
    }
    m_needs.showRows(std::move(tabs), running);
    auto& store = platform::SettingsStore::of(m_services);
    // Spans the writing of the running row's identifier and of the rows, and is finished before
    // the display is rebuilt.
    platform::SettingsStore::Batch batch(store);
    setRunningPairID(holder);
    tidySplitGroups();
    m_rows.storeRows();
    batch.finish();
    m_needs.rebuildEdited();
}
