// A recent-files row's options as its stored row holds them: what the row's
// menu ticks and what its toggles turn.
#include "platform/FileFacts.h"
#include "platform/Scheduler.h"
#include "recent/RecentPart.h"

namespace {

// The pointer leads into the given list and holds only until that list changes size.
const CustomTab* storedRow(const std::vector<CustomTab>& tabs, int row) {
    return row >= 0 && row < int(tabs.size()) ? &tabs[size_t(row)] : nullptr;
}

} // namespace

std::optional<QString> RecentPart::recentOnlyApp(int row) const {
    const CustomTab* tab = storedRow(m_rows.storedRows(), row);
    return tab ? tab->recentOnlyApp : std::nullopt;
}

bool RecentPart::isRecentRowAppsOnly(int row) const {
    const CustomTab* tab = storedRow(m_rows.storedRows(), row);
    return tab && tab->recentRowAppsOnly.value_or(false);
}

QString RecentPart::recentIconSize(int row) const {
    const CustomTab* tab = storedRow(m_rows.storedRows(), row);
    return tab && tab->recentIconSize ? *tab->recentIconSize : QStringLiteral("Medium");
}

// An unset option differs from true, so it reads as grouped, as does a stored false.
bool RecentPart::isRecentGrouped(int row) const {
    const CustomTab* tab = storedRow(m_rows.storedRows(), row);
    return tab && tab->recentUngrouped != true;
}

QString RecentPart::appName(const QString& path) {
    return platform::files::applicationName(path);
}

// The setters' counterpart of storedRow: it goes through rowsToChange, and a change made by its
// pointer still needs storeRows to be kept.
CustomTab* RecentPart::rowAt(int row) {
    auto& tabs = m_rows.rowsToChange();
    return row >= 0 && row < int(tabs.size()) ? &tabs[size_t(row)] : nullptr;
}

// recentItems compares the hidden paths exactly, so path must be spelled as in the gathered entry.
// It reads them as a set, so hiding one twice has no further effect.
void RecentPart::hideRecentFile(const QString& path, int row) {
    CustomTab* tab = rowAt(row);
    if (!tab)
        return;
    // Remembered before the change, while the row still holds its old options.
    m_rows.rememberRowEdit(QStringLiteral("Remove from Recent Files"));
    QStringList hidden = tab->recentHidden.value_or(QStringList());
    hidden << path;
    tab->recentHidden = hidden;
    m_rows.storeRows();
    m_needs.rebuildRows();
}

// Deletes no document and leaves the log alone: recentItems merely skips entries not used after
// this moment, in this row only.
void RecentPart::clearRecentFiles(int row) {
    CustomTab* tab = rowAt(row);
    if (!tab)
        return;
    m_rows.rememberRowEdit(QStringLiteral("Clear Recent Files"));
    tab->recentClearedAt = platform::Scheduler::of(m_services).wallClock();
    // The hidden list is no longer needed, as the new cut covers those uses. A document hidden
    // earlier shows again once it is used later.
    tab->recentHidden.reset();
    m_rows.storeRows();
    m_needs.rebuildRows();
}

void RecentPart::setRecentIconSize(const QString& size, int row) {
    CustomTab* tab = rowAt(row);
    if (!tab)
        return;
    tab->recentIconSize = size;
    m_rows.storeRows();
    m_needs.rebuildRows();
}

// None lifts the limit. While one is set, recentItems shows the row without groups, whatever the
// grouping option says.
void RecentPart::setRecentOnlyApp(const std::optional<QString>& app, int row) {
    CustomTab* tab = rowAt(row);
    if (!tab)
        return;
    tab->recentOnlyApp = app;
    m_rows.storeRows();
    m_needs.rebuildRows();
}

void RecentPart::setRecentGrouped(bool grouped, int row) {
    CustomTab* tab = rowAt(row);
    if (!tab)
        return;
    // Stored in the negative: the default, grouped, is kept as unset and only ungrouped as true.
    tab->recentUngrouped = grouped ? std::nullopt : std::optional(true);
    m_rows.storeRows();
    m_needs.rebuildRows();
}

void RecentPart::setRecentRowAppsOnly(bool on, int row) {
    CustomTab* tab = rowAt(row);
    if (!tab)
        return;
    // Turning it off stores false, not unset; both read as off.
    tab->recentRowAppsOnly = on;
    m_rows.storeRows();
    m_needs.rebuildRows();
}
