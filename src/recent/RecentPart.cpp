#include "recent/RecentPart.h"

#include "tiles/TileKinds.h"

#include <QDir>

SwitcherItem RecentPart::pathItem(const QString& path, const QSet<QString>& running) {
    SwitcherItem item = m_needs.tileForPath(path);
    item.isRunning = tiles::isAppBundle(path) && running.contains(QDir::cleanPath(path));
    return item;
}
