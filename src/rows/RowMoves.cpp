#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditHelpers.h"
#include "rows/RowEditingPart.h"

#include <algorithm>

namespace {

// What a walk needs of a displayed row: which stored row it shows, if any.
struct Slot {
    std::optional<int> custom;
    bool automatic = false;
};

enum class Step { none, automatic, moved };

// One step of displayed row r by d over `places`, changing the stored rows
// and the running-apps position as a rebuild would then show them.
Step stepRow(QuillomarController& c, std::vector<Slot>& places, int r, int d) {
    const int t = r + d;
    const int count = int(places.size());
    if (r < 0 || r >= count || t < 0 || t >= count)
        return Step::none;
    Slot& a = places[size_t(r)];
    Slot& b = places[size_t(t)];
    if (a.automatic || b.automatic)
        return Step::automatic;
    const int stored = int(c.customTabs.size());
    const auto valid = [stored](const std::optional<int>& i) {
        return i && *i >= 0 && *i < stored;
    };
    if (!a.custom && valid(b.custom)) {
        c.runningPosition = d <= 0 ? *b.custom : *b.custom + 1;
        std::swap(a, b);
    } else if (!b.custom && valid(a.custom)) {
        c.runningPosition = d <= 0 ? *a.custom + 1 : *a.custom;
        std::swap(a, b);
    } else if (valid(a.custom) && valid(b.custom)) {
        // The displayed places keep their stored indices; their rows swap.
        std::swap(c.customTabs[size_t(*a.custom)], c.customTabs[size_t(*b.custom)]);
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
    auto& c = ctl();
    std::vector<Slot> places = placesOf(c.rows);
    switch (stepRow(c, places, row, by)) {
    case Step::none:
        return;
    case Step::moved:
        c.saveTabs();
        [[fallthrough]];
    case Step::automatic:
        c.reloadEdited();
    }
}

void RowEditingPart::moveRow(int from, int to) {
    auto& c = ctl();
    if (from == to)
        return;
    // Between steps only the order matters, so the walk runs on the rows'
    // stored indices and the list is stored and rebuilt once at the end.
    std::vector<Slot> places = placesOf(c.rows);
    const int s = from < to ? 1 : -1;
    bool moved = false;
    bool rebuild = false;
    for (int f = from; f != to; f += s) {
        const Step step = stepRow(c, places, f, s);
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
        c.saveTabs();
    if (rebuild)
        c.reloadEdited();
}

bool RowEditingPart::canCombineRows(int from, int into) const {
    const auto& c = ctl();
    const int count = int(c.rows.size());
    if (from < 0 || from >= count || into < 0 || into >= count || from == into)
        return false;
    const SwitcherRow& a = c.rows[size_t(from)];
    const SwitcherRow& b = c.rows[size_t(into)];
    if (!a.customIndex || !b.customIndex || *a.customIndex == *b.customIndex)
        return false;
    const int stored = int(c.customTabs.size());
    if (*a.customIndex < 0 || *a.customIndex >= stored || *b.customIndex < 0 ||
        *b.customIndex >= stored)
        return false;
    return !a.isRecent && !b.isRecent && !a.isAutomatic() && !b.isAutomatic();
}

void RowEditingPart::combineRow(int from, int into) {
    auto& c = ctl();
    if (!canCombineRows(from, into)) {
        c.reloadEdited();
        return;
    }
    int ai = *c.rows[size_t(from)].customIndex;
    int bi = *c.rows[size_t(into)].customIndex;
    const bool ask =
        std::any_of(c.customTabs[size_t(bi)].paths.cbegin(), c.customTabs[size_t(bi)].paths.cend(),
                    [](const QString& entry) { return !tiles::isSeparatorEntry(entry); });
    if (ask) {
        const QString srcName = c.customTabs[size_t(ai)].name;
        const QString dstName = c.customTabs[size_t(bi)].name;
        c.dismiss();
        c.bringToFront();
        const int answer = c.runJugglerAlert(
            QStringLiteral("Add row to existing row?"),
            filled(QStringLiteral("Everything in “{0}” goes to the end of “{1}”, and "
                                  "the “{2}” row is removed.\n\nChanged your mind "
                                  "afterwards? Choose Undo (⌘Z)."),
                   {srcName, dstName, srcName}),
            {QStringLiteral("Add to Row"), QStringLiteral("Cancel")});
        // The rows may have changed while the question was up.
        const auto src = rowedits::findAgain(c.customTabs, ai, srcName);
        const auto dst = rowedits::findAgain(c.customTabs, bi, dstName);
        if (answer != platform::DialogService::firstButton || !src || !dst || *src == *dst) {
            c.show();
            return;
        }
        ai = *src;
        bi = *dst;
    }

    c.rememberForUndo(QStringLiteral("Add Row to Row"));
    const CustomTab source = c.customTabs[size_t(ai)];
    CustomTab& target = c.customTabs[size_t(bi)];
    const QStringList held = target.paths;
    for (const QString& entry : source.paths) {
        if (tiles::isSeparatorEntry(entry) || !held.contains(entry))
            target.paths.append(entry);
    }
    if (source.drivesRow.value_or(false))
        target.drivesRow = true;
    c.customTabs.erase(c.customTabs.begin() + ai);
    if (ai < c.runningPosition)
        --c.runningPosition;
    c.runningPosition = std::min(c.runningPosition, int(c.customTabs.size()));
    tidySplitGroups();
    c.saveTabs();
    if (ask)
        c.show();
    else
        c.reloadEdited();
}

bool RowEditingPart::canPlaceRowBeside(int from, int target) const {
    if (ctl().wrapsRows())
        return false;
    const auto& rows = ctl().rows;
    const int count = int(rows.size());
    if (from < 0 || from >= count || target < 0 || target >= count || from == target)
        return false;
    const SwitcherRow& a = rows[size_t(from)];
    const SwitcherRow& b = rows[size_t(target)];
    if (a.isAutomatic() || b.isAutomatic() || a.line == b.line ||
        b.parts >= QuillomarController::maxSplitParts)
        return false;
    return lineEntryIndex(from) && lineEntryIndex(target);
}

void RowEditingPart::placeRowBeside(int from, int target, bool onLeft) {
    auto& c = ctl();
    if (!canPlaceRowBeside(from, target)) {
        c.reloadEdited();
        return;
    }
    const int f = *lineEntryIndex(from);
    const int g = *lineEntryIndex(target);
    c.rememberForUndo(QStringLiteral("Place Side by Side"));

    std::vector<LineEntry> list = lineEntries();
    // The running-apps row's identifier while the list is rearranged.
    std::optional<QString> holder = runningPairID();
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
    const int t = f < g ? g - 1 : g;
    const auto held = pairOf(list[size_t(t)]);
    const QString pid = held ? *held : newPairID();
    withPair(list[size_t(t)], pid);
    withPair(moving, pid);
    list.insert(list.begin() + (onLeft ? t : t + 1), std::move(moving));

    std::vector<CustomTab> tabs;
    tabs.reserve(list.size());
    int running = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].isRunning())
            running = int(i);
        else
            tabs.push_back(std::move(*list[i].tab));
    }
    c.setRows(std::move(tabs), running);
    auto& store = platform::SettingsStore::standard();
    platform::SettingsStore::Batch batch(store);
    setRunningPairID(holder);
    tidySplitGroups();
    c.saveTabs();
    batch.finish();
    c.reloadEdited();
}
