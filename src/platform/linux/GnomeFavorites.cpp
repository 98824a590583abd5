/*
 * Builds the list of favourite apps by running gsettings and resolving each id to its entry; a
 * tool that is absent, fails or prints something unreadable gives nothing rather than an empty
 * list.
 */
#include "platform/linux/GnomeFavorites.h"

#include "platform/Process.h"
#include "platform/linux/DesktopIcons.h"

#include <QFileInfo>

namespace platform::xdg {

std::optional<DockLists> GnomeFavorites::read() {
    if (!QFileInfo(m_gsettings).isExecutable())
        return std::nullopt;
    const CapturedTool run = runToolCapturing(
        m_gsettings,
        {QStringLiteral("get"), QStringLiteral("org.gnome.shell"), QStringLiteral("favorite-apps")},
        2, 64 * 1024);
    // Cut-off output counts as unread, so part of the list never passes for the whole.
    if (!run.result.succeeded() || run.truncated)
        return std::nullopt;
    const auto ids = dock::parseStringArray(run.output);
    if (!ids)
        return std::nullopt;
    DockLists lists;
    // An id without an entry is skipped; the others keep their order.
    for (const QString& id : *ids) {
        if (const auto path = findEntry(id))
            lists.apps.push_back({.tileType = QStringLiteral("file-tile"), .location = *path});
    }
    return lists;
}

std::optional<QString> GnomeFavorites::fileManager() {
    return defaultEntryFor({QStringLiteral("inode/directory")});
}

QString GnomeFavorites::unreadableText() const {
    return QStringLiteral(
        "Your desktop didn’t share its favourite apps. You can still add apps with the + tile.");
}

} // namespace platform::xdg
