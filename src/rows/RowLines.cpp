/*
 * Edits side-by-side lines, whose parts are tied together by a shared pair identifier. An edit
 * takes a displayed row, finds the stored rows on its line through their stored indices, and
 * changes those rows. It then stores them and asks for a rebuild, which forms the lines anew. The
 * running-apps row is not among the stored rows: its identifier lives in the settings and its
 * place is a position counted in stored rows, so inserting or erasing a row has to move that
 * position too.
 */
#include "metrics/PanelMetrics.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditingPart.h"
#include "rows/RowsNeeds.h"

#include <QUuid>
#include <algorithm>

namespace {

// Holds an empty function until setPairIDSource fills it; newPairID takes an empty one to mean a
// random UUID.
std::function<QString()>& pairIDSource() {
    static std::function<QString()> source;
    return source;
}

bool isRunningRow(const SwitcherRow& row) {
    return !row.customIndex && !row.isAutomatic();
}

} // namespace

std::optional<QString> RowEditingPart::runningPairID(const platform::Services& services) {
    // Anything but a text that is not empty counts as no identifier: an empty
    // one would pair the row with every row whose identifier is empty too.
    return PanelMetrics::runningPairPreference.stored(platform::SettingsStore::of(services));
}

void RowEditingPart::setRunningPairID(const std::optional<QString>& pid) {
    auto& store = platform::SettingsStore::of(m_services);
    // Without an identifier the key is removed rather than set to an empty text, and a store that
    // lacks the key is left untouched.
    if (pid)
        store.set(PanelMetrics::runningPairKey, *pid);
    else if (store.contains(PanelMetrics::runningPairKey))
        store.remove(PanelMetrics::runningPairKey);
}

QString RowEditingPart::newPairID() {
    if (const auto& source = pairIDSource())
        return source();
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void RowEditingPart::setPairIDSource(std::function<QString()> source) {
    pairIDSource() = std::move(source);
}

std::vector<RowEditingPart::LineEntry> RowEditingPart::lineEntries() const {
    const auto& tabs = m_rows.storedRows();
    // The clamp comes before the cast, since a negative position would turn into a huge size_t.
    const size_t p =
        size_t(std::clamp<qint64>(m_needs.runningRowPosition(), 0, qint64(tabs.size())));
    std::vector<LineEntry> list;
    list.reserve(tabs.size() + 1);
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (i == p)
            list.push_back({});
        list.push_back({tabs[i]});
    }
    // The loop stops before tabs.size(), so a running-apps row behind the last stored row is added
    // here.
    if (p == tabs.size())
        list.push_back({});
    return list;
}

std::optional<std::vector<int>> RowEditingPart::splitParts(int row) const {
    const auto& rows = m_rows.shownRows();
    if (row < 0 || row >= int(rows.size()) || rows[size_t(row)].half == 0)
        return std::nullopt;
    const int line = rows[size_t(row)].line;
    std::vector<int> parts;
    // Parts come in displayed order, which callers rely on for "first", "last" and "previous". The
    // running-apps row has no stored index, so a line of it and one stored row gives nothing.
    for (const SwitcherRow& r : rows) {
        if (r.line == line && r.customIndex)
            parts.push_back(*r.customIndex);
    }
    if (parts.size() < 2)
        return std::nullopt;
    return parts;
}

bool RowEditingPart::lineHasRunningApps(int row) const {
    const auto& rows = m_rows.shownRows();
    if (row < 0 || row >= int(rows.size()) || rows[size_t(row)].half == 0)
        return false;
    const int line = rows[size_t(row)].line;
    return std::any_of(rows.begin(), rows.end(), [line](const SwitcherRow& r) {
        return r.line == line && (isRunningRow(r) || r.isRecent);
    });
}

std::optional<int> RowEditingPart::lineEntryIndex(int row) const {
    const auto& rows = m_rows.shownRows();
    if (row < 0 || row >= int(rows.size()) || rows[size_t(row)].isAutomatic())
        return std::nullopt;
    const int count = int(m_rows.storedRows().size());
    const int p = int(std::clamp<qint64>(m_needs.runningRowPosition(), 0, count));
    const auto custom = rows[size_t(row)].customIndex;
    if (!custom)
        return p;
    const int i = *custom;
    if (i < 0 || i >= count)
        return std::nullopt;
    // Stored rows behind the running-apps row move up by one, as in lineEntries: with p = 1,
    // stored row 0 is entry 0, the running-apps row is entry 1 and stored row 1 is entry 2.
    return i < p ? i : i + 1;
}

void RowEditingPart::splitRow(int row) {
    const auto& rows = m_rows.shownRows();
    auto& tabs = m_rows.rowsToChange();
    if (row < 0 || row >= int(rows.size()))
        return;
    const SwitcherRow& shown = rows[size_t(row)];
    const auto custom = shown.customIndex;
    if (!custom || *custom < 0 || *custom >= int(tabs.size()) ||
        shown.parts >= PanelMetrics::maxSplitParts)
        return;
    const int i = *custom;
    const CustomTab& split = tabs[size_t(i)];
    // An identifier the row already has is reused, so the new part joins the existing line instead
    // of starting another.
    const QString pid = split.pairID ? *split.pairID : newPairID();

    // Stays at this one row when splitParts finds no second stored row, as beside the running-apps
    // row alone.
    std::vector<int> members{i};
    if (shown.half != 0) {
        if (auto parts = splitParts(row))
            members = std::move(*parts);
    }
    const int last = members.back();

    // The new part takes over the row's kind and colour but not its paths. Its number follows the
    // count of parts: splitting any part of a two-part line whose first part is "Work" adds "Work
    // 3".
    CustomTab added;
    added.name =
        tabs[size_t(members.front())].name + u' ' + QString::number(qsizetype(members.size()) + 1);
    added.foldersOnly = split.foldersOnly;
    added.color = split.color;
    added.websitesOnly = split.websitesOnly;
    added.pairID = pid;

    for (int m : members)
        tabs[size_t(m)].pairID = pid;
    // The insertion may move the vector's storage, so `split` must not be read after this.
    tabs.insert(tabs.begin() + (last + 1), std::move(added));
    // Keeps the running-apps row behind the new part if it stood behind the last one: with last =
    // 1, position 2 becomes 3, while position 1 stays.
    if (m_needs.runningRowPosition() >= last + 1)
        m_needs.setRunningRowPosition(m_needs.runningRowPosition() + 1);
    m_rows.storeRows();
    m_needs.rebuildEdited();
}

void RowEditingPart::joinSplitRow(int row) {
    const auto members = splitParts(row);
    if (!members)
        return;
    m_rows.rememberRowEdit(QStringLiteral("Join Into One Row"));
    auto& tabs = m_rows.rowsToChange();
    const int first = members->front();
    // The paths are gathered before anything is erased, because erasing could shift `first`.
    for (size_t m = 1; m < members->size(); ++m)
        tabs[size_t(first)].paths.append(tabs[size_t((*members)[m])].paths);
    tabs[size_t(first)].pairID.reset();
    // From the back, so that the indices still to remove stay valid.
    std::vector<int> gone(members->begin() + 1, members->end());
    std::sort(gone.begin(), gone.end(), std::greater<>());
    // Each erased row that stood before the running-apps row lowers its position by one: erasing 3
    // and then 2 takes position 4 to 3 and then to 2.
    for (int g : gone) {
        tabs.erase(tabs.begin() + g);
        if (g < m_needs.runningRowPosition())
            m_needs.setRunningRowPosition(m_needs.runningRowPosition() - 1);
    }
    m_rows.storeRows();
    m_needs.rebuildEdited();
}

void RowEditingPart::joinWithNeighbor(int row) {
    const auto members = splitParts(row);
    if (!members)
        return;
    // The displayed row may be the running-apps row on a line with two stored parts; it has no
    // paths to join.
    const auto custom = m_rows.shownRows()[size_t(row)].customIndex;
    if (!custom)
        return;
    const auto at = std::find(members->begin(), members->end(), *custom);
    if (at == members->end())
        return;
    const size_t k = size_t(at - members->begin());
    m_rows.rememberRowEdit(QStringLiteral("Join Parts"));
    auto& tabs = m_rows.rowsToChange();
    // A part goes into the one before it, and the first part takes in the second. With parts 4, 5
    // and 6, choosing 4 or 5 keeps 4 and removes 5; choosing 6 keeps 5.
    const int keep = k > 0 ? (*members)[k - 1] : (*members)[0];
    const int gone = k > 0 ? (*members)[k] : (*members)[1];
    tabs[size_t(keep)].paths.append(tabs[size_t(gone)].paths);
    const bool pairLeft = members->size() == 2;
    tabs.erase(tabs.begin() + gone);
    if (gone < m_needs.runningRowPosition())
        m_needs.setRunningRowPosition(m_needs.runningRowPosition() - 1);
    // The last part left of two needs no identifier, while two left of three still share theirs.
    // Erasing a lower index has moved the kept row down by one.
    if (pairLeft)
        tabs[size_t(keep > gone ? keep - 1 : keep)].pairID.reset();
    m_rows.storeRows();
    m_needs.rebuildEdited();
}

void RowEditingPart::stackSplitRow(int row) {
    const auto& rows = m_rows.shownRows();
    auto& tabs = m_rows.rowsToChange();
    if (row < 0 || row >= int(rows.size()))
        return;
    const int line = rows[size_t(row)].line;
    // Only identifiers are cleared and no row is inserted or erased, so the stored indices in the
    // displayed rows stay valid throughout the loop.
    for (const SwitcherRow& r : rows) {
        if (r.line != line || r.isAutomatic())
            continue;
        if (!r.customIndex)
            setRunningPairID(std::nullopt);
        else if (*r.customIndex >= 0 && *r.customIndex < int(tabs.size()))
            tabs[size_t(*r.customIndex)].pairID.reset();
    }
    m_rows.storeRows();
    m_needs.rebuildEdited();
}

void RowEditingPart::tidySplitGroups() {
    auto& tabs = m_rows.rowsToChange();
    const auto running = runningPairID(m_services);
    // Parts of a line stand next to each other, so a row whose neighbour
    // shares its identifier is not alone. Only when some row stands apart are
    // the identifiers of the whole list sorted and counted.
    bool suspects = false;
    bool runningShared = false;
    const size_t n = tabs.size();
    for (size_t i = 0; i < n && !suspects; ++i) {
        const auto& pid = tabs[i].pairID;
        if (!pid)
            continue;
        // The running-apps row counts as a partner, so a single stored row sharing its identifier
        // is not alone.
        if (running && *pid == *running) {
            runningShared = true;
            continue;
        }
        // A suspect need not be alone: with identifiers A, B, A the first row already stops this
        // pass, yet the count below finds two A and clears only B.
        suspects =
            !(i > 0 && tabs[i - 1].pairID == pid) && !(i + 1 < n && tabs[i + 1].pairID == pid);
    }
    if (suspects) {
        // Rows by identifier: a run of one is a row alone.
        std::vector<std::pair<QStringView, size_t>> held;
        held.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            if (tabs[i].pairID)
                held.emplace_back(*tabs[i].pairID, i);
        }
        std::sort(held.begin(), held.end());
        // The views in `held` point into the rows' own identifiers, so clearing waits until the
        // counting is done.
        std::vector<size_t> alone;
        for (size_t k = 0; k < held.size();) {
            size_t end = k + 1;
            while (end < held.size() && held[end].first == held[k].first)
                ++end;
            // Checked again here, as the first pass may have stopped before reaching the row that
            // shares it.
            if (running && held[k].first == *running)
                runningShared = true;
            else if (end - k == 1)
                alone.push_back(held[k].second);
            k = end;
        }
        for (size_t i : alone)
            tabs[i].pairID.reset();
    }
    // No stored row carries the running-apps row's identifier, so it would pair with nothing.
    if (running && !runningShared)
        setRunningPairID(std::nullopt);
}
