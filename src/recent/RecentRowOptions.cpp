// A recent-files row's options as its stored row holds them: what the row's
// menu ticks and what its toggles turn.
#include "platform/FileFacts.h"
#include "recent/RecentPart.h"

namespace {

const CustomTab* storedRow(const std::vector<CustomTab>& tabs, int row) {
    return row >= 0 && row < int(tabs.size()) ? &tabs[size_t(row)] : nullptr;
}

} // namespace

std::optional<QString> RecentPart::recentOnlyApp(int row) const {
    const CustomTab* tab = storedRow(m_needs.storedRows(), row);
    return tab ? tab->recentOnlyApp : std::nullopt;
}

bool RecentPart::isRecentRowAppsOnly(int row) const {
    const CustomTab* tab = storedRow(m_needs.storedRows(), row);
    return tab && tab->recentRowAppsOnly.value_or(false);
}

QString RecentPart::recentIconSize(int row) const {
    const CustomTab* tab = storedRow(m_needs.storedRows(), row);
    return tab && tab->recentIconSize ? *tab->recentIconSize : QStringLiteral("Medium");
}

bool RecentPart::isRecentGrouped(int row) const {
    const CustomTab* tab = storedRow(m_needs.storedRows(), row);
    return tab && tab->recentUngrouped != true;
}

QString RecentPart::appName(const QString& path) {
    return platform::files::applicationName(path);
}
