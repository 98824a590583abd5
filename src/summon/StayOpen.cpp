// The applications the panel stays open for, and lowering the panel behind them.
#include "model/TileKinds.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/SettingsStore.h"
#include "platform/plist/Plist.h"
#include "summon/StayOpenWindow.h"
#include "summon/SummonPart.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Absent: the places' built-in list.
const platform::Preference<QVariantList> stayOpenApps{SummonPart::stayOpenKey, {}};
} // namespace

QStringList SummonPart::stayOpenList(const platform::Services& services) {
    // A stored empty list is returned as empty and not replaced by the built-in one; only an
    // absent or malformed value brings that back.
    const std::optional<QVariantList> stored =
        stayOpenApps.stored(platform::SettingsStore::of(services));
    if (!stored)
        return platform::Places::of(services).stayOpenBuiltIn;
    QStringList list;
    list.reserve(stored->size());
    for (const QVariant& entry : *stored) {
        // Anything but an array of texts reads as the built-in list.
        if (entry.typeId() != QMetaType::QString)
            return platform::Places::of(services).stayOpenBuiltIn;
        list << entry.toString();
    }
    return list;
}

void SummonPart::setStayOpenList(const platform::Services& services, const QStringList& list) {
    platform::SettingsStore::of(services).set(stayOpenKey, QVariant(list));
}

// Gives the identifier under which an application is listed, or none when the path is no
// application or its bundle names no identifier. The places' application extension decides between
// desktop entries and bundles.
std::optional<QString> SummonPart::bundleIdentifierAt(const platform::Places& places,
                                                      const QString& path) {
    const QString clean = QDir::cleanPath(path);
    if (places.applicationExtension == u".desktop") {
        // A desktop entry's id is its path under the applications folder,
        // "/" written "-".
        if (!clean.endsWith(u".desktop") || !QFileInfo(clean).isFile())
            return std::nullopt;
        // With the folder /usr/share/applications, the file
        // /usr/share/applications/kde/foo.desktop becomes "kde-foo.desktop". The slash ending the
        // root keeps a sibling such as /usr/share/applications2 from matching. An entry outside
        // all the folders goes by its file name alone.
        for (const QString& folder : places.applicationFolders) {
            const QString root = QDir::cleanPath(folder) + u'/';
            if (clean.startsWith(root))
                return clean.mid(root.size()).replace(u'/', u'-');
        }
        return QFileInfo(clean).fileName();
    }
    const platform::plist::ParseResult info =
        platform::plist::parseFile(clean + QStringLiteral("/Contents/Info.plist"));
    if (!info.value)
        return std::nullopt;
    const QVariant id = info.value->toMap().value(QStringLiteral("CFBundleIdentifier"));
    if (id.typeId() != QMetaType::QString || id.toString().isEmpty())
        return std::nullopt;
    return id.toString();
}

// Decides whether opening this tile leaves the panel up. The tile's URL takes precedence over its
// pinned path, and the Trash is settled first because it is listed under a marker of its own, not
// an application's identifier.
bool SummonPart::staysOpen(const SwitcherItem& tile) const {
    const QStringList list = stayOpenList(m_services);
    std::optional<QString> path;
    if (const auto url = tile.url())
        path = url->path();
    else if (tile.pinnedPath)
        path = tile.pinnedPath;
    if (path && tiles::isTrashFolder(platform::Places::of(m_services), *path))
        return list.contains(stayOpenTrash);
    std::optional<QString> id;
    // A running application's own identifier is preferred. When it is missing or empty, the
    // identifier is read from the file instead, and a tile that gives neither does not stay open.
    if (tile.runningApp && tile.runningApp->bundleIdentifier &&
        !tile.runningApp->bundleIdentifier->isEmpty())
        id = tile.runningApp->bundleIdentifier;
    else if (!tile.filePath.isEmpty() && tiles::isAppBundle(tile.filePath))
        id = bundleIdentifierAt(platform::Places::of(m_services), tile.filePath);
    return id && list.contains(*id);
}

void SummonPart::lowerPanelBehindApps() {
    m_needs.lowerPanel();
}

void SummonPart::stayOpenAppsChosen() {
    // After the menu has closed.
    platform::mainQueue(m_services, m_needs.owner(), [this] {
        // The panel is put away directly and not through closeAndReturn, which would also go back
        // to the previous application just as the editor opens.
        m_panel.putPanelAway();
        StayOpenWindow::show(m_services);
    });
}
