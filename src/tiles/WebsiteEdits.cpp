// The "Rename website" edit: the tiles part's own, kept apart from the website
// names and shortcut files, which other parts read.

#include "platform/DialogService.h"
#include "tiles/TilesPart.h"
#include "tiles/Websites.h"

void TilesPart::renameWebsite(int row, int col) {
    const auto custom = storedRow(row);
    if (!custom)
        return;
    const auto& items = m_rows.shownRows()[size_t(row)].items;
    if (col < 0 || col >= int(items.size()))
        return;
    const auto& pinned = items[size_t(col)].pinnedPath;
    if (!pinned || !tiles::isWebLinkEntry(*pinned))
        return;
    const QString entry = *pinned;
    const QString defaultName = tiles::webLinkName(entry);
    const QString rowName = m_rows.storedRows()[size_t(*custom)].name;
    const auto& names = m_rows.storedRows()[size_t(*custom)].linkNames;
    const QString current = names && names->contains(entry) ? names->value(entry) : defaultName;

    platform::AlertSpec alert{
        QStringLiteral("Rename website"),
        QStringLiteral("The link stays ") + defaultName +
            QStringLiteral(". Leave the name empty to show the address again."),
        {QStringLiteral("OK"), QStringLiteral("Cancel")}};
    QString typed = current;
    const int answer = platform::DialogService::of(m_services).runWithCursor(alert, typed);
    if (answer == platform::DialogService::firstButton) {
        const QString trimmed = typed.trimmed();
        // The rows may have changed while the dialog was up: the link is
        // found again by value, and left alone when it is gone.
        const auto target = findRowAgain(*custom, rowName, entry);
        if (trimmed != current && target) {
            m_rows.rememberRowEdit(QStringLiteral("Rename Website"));
            CustomTab& tab = m_rows.rowsToChange()[size_t(*target)];
            QMap<QString, QString> map = tab.linkNames.value_or(QMap<QString, QString>());
            if (trimmed.isEmpty() || trimmed == defaultName)
                map.remove(entry);
            else
                map.insert(entry, trimmed);
            tab.linkNames = map.isEmpty() ? std::nullopt : std::optional(map);
            m_rows.storeRows();
        }
    }
    showAgain();
}
