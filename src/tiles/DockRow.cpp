/*
 * Reads the desktop's dock into a list of row entries, which either becomes a new row or is merged
 * into a stored one. Both ways get the list from dockItemPaths and take an empty one as a dock
 * that could not be read. In that case dockUnreadable puts the panel away, shows an alert and
 * calls the panel back.
 */
#include "platform/DialogService.h"
#include "platform/Dock.h"
#include "platform/FileFacts.h"
#include "platform/Places.h"
#include "tiles/TilesPart.h"

namespace {

QStringList entriesOf(const std::vector<platform::DockItem>& items, TilesPart::ExistsTest exists,
                      const QString& skip) {
    QStringList entries;
    for (const platform::DockItem& item : items) {
        // Tested before the location, because a spacer without one must still become a separator.
        if (item.tileType && item.tileType->contains(QLatin1String("spacer"))) {
            entries << tiles::newSeparatorEntry();
            continue;
        }
        if (!item.location)
            continue;
        const auto path = platform::dock::locationPath(*item.location);
        // `skip` is the file manager, which dockItemPaths puts at the head itself; kept here, it
        // would appear twice.
        if (path && *path != skip && exists(*path))
            entries << *path;
    }
    return entries;
}

} // namespace

bool TilesPart::fileExists(const QString& path) {
    return platform::files::status(path).has_value();
}

QStringList TilesPart::dockItemPaths(const platform::Services& services, ExistsTest exists) {
    return dockItemPaths(platform::DockSource::of(services),
                         platform::Places::of(services).trashFolder, exists);
}

QStringList TilesPart::dockItemPaths(platform::DockSource& dock, const QString& trashFolder,
                                     ExistsTest exists) {
    const auto lists = dock.read();
    if (!lists)
        return {};
    const QString fileManager = dock.fileManager().value_or(QString());
    const QStringList apps = entriesOf(lists->apps, exists, fileManager);
    const QStringList others = entriesOf(lists->others, exists, fileManager);
    // The file manager and the Trash alone do not make a list. Separators made from spacers do
    // count as entries here.
    if (apps.isEmpty() && others.isEmpty())
        return {};
    QStringList list;
    if (!fileManager.isEmpty())
        list << fileManager;
    // With file manager F, applications A and B and folder D, the list is F, A, B, separator, D,
    // Trash.
    list << apps << tiles::newSeparatorEntry() << others << trashFolder;
    return list;
}

void TilesPart::newDockRow() {
    const QStringList list = dockItemPaths(m_services);
    if (list.isEmpty()) {
        dockUnreadable();
        return;
    }
    m_needs.addNewRow(CustomTab{.name = QStringLiteral("Dock"), .paths = list});
    m_rows.storeRows();
    m_panel.showPanel();
}

void TilesPart::addDockItems(int row) {
    const auto custom = storedRow(row);
    if (!custom)
        return;
    const QStringList list = dockItemPaths(m_services);
    if (list.isEmpty()) {
        dockUnreadable();
        return;
    }
    // The row may have moved while the Dock was read; reading never ends an
    // event loop, so the index still names it.
    CustomTab& tab = m_rows.rowsToChange()[size_t(*custom)];
    const bool foldersOnly = tab.foldersOnly.value_or(false);
    // Taken before the loop: the first entry added would make the row look filled, and the dock's
    // separators would then be dropped.
    const bool wasEmpty = tab.paths.isEmpty();
    for (const QString& entry : list) {
        if (tiles::isSeparatorEntry(entry)) {
            if (wasEmpty)
                tab.paths << entry;
            continue;
        }
        // This also catches an entry that the dock's list itself holds twice.
        if (tab.paths.contains(entry))
            continue;
        if (foldersOnly && !tiles::isPlainFolder(entry))
            continue;
        tab.paths << entry;
    }
    m_rows.storeRows();
    m_needs.rebuildRows();
}

void TilesPart::dockUnreadable() {
    m_panel.putPanelAway();
    platform::DialogService::of(m_services)
        .simpleAlert(QStringLiteral("Couldn’t read your Dock"),
                     platform::DockSource::of(m_services).unreadableText());
    m_panel.showPanel();
}
