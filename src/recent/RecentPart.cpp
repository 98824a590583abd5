#include "recent/RecentPart.h"

#include "controller/QuillomarController.h"

#include <QDir>

SwitcherItem RecentPart::pathItem(const QString& path, const QSet<QString>& running) {
    SwitcherItem item = ctl().makeItem(path);
    item.isRunning = tiles::isAppBundle(path) && running.contains(QDir::cleanPath(path));
    return item;
}
