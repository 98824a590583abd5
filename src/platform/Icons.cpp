/*
 * Holds what icon services have in common: finding a record's service, and finding a function that
 * reads an icon's pixels. readerOf asks the table of tied readers first, then the service's own
 * pixelReader. That table serves the whole process, keyed by icon cache key and guarded by one
 * mutex; an IconReaderTie enters its reader there and takes it out when destroyed.
 */
#include "platform/Icons.h"

#include "platform/Services.h"

#include <QHash>
#include <QMutex>

namespace platform {

QIcon Icons::fileIcon(const QString& path) {
    return iconFor(path, files::look(path));
}

Icons::PixelReader Icons::pixelReader(const QIcon&) {
    return {};
}

Icons::PixelReader Icons::fileIconReader(const QString&) {
    return {};
}

Icons::PixelReader Icons::readerOf(const QIcon& icon) {
    if (PixelReader tied = IconReaderTie::of(icon))
        return tied;
    return pixelReader(icon);
}

namespace {
// The tied readers by their icons' cache keys; an icon's engine may end on
// any thread that held the last copy.
QMutex tiesMutex;
QHash<qint64, Icons::PixelReader>& ties() {
    static QHash<qint64, Icons::PixelReader> tied;
    return tied;
}
} // namespace

IconReaderTie::~IconReaderTie() {
    // Zero means nothing was tied.
    if (m_key == 0)
        return;
    const QMutexLocker lock(&tiesMutex);
    ties().remove(m_key);
}

void IconReaderTie::tie(const QIcon& icon, Icons::PixelReader reader) {
    const QMutexLocker lock(&tiesMutex);
    // A tie owns one entry at a time: the destructor knows only the latest key, so an earlier
    // entry would stay in the table.
    if (m_key != 0)
        ties().remove(m_key);
    m_key = icon.cacheKey();
    ties().insert(m_key, std::move(reader));
}

Icons::PixelReader IconReaderTie::of(const QIcon& icon) {
    if (icon.isNull())
        return {};
    const QMutexLocker lock(&tiesMutex);
    // Returns a copy, usable after the lock is released and the tie is gone; empty when nothing is
    // tied.
    return ties().value(icon.cacheKey());
}

namespace {
// What a record without icons answers: no icon at all.
class NoIcons final : public Icons {
public:
    QIcon iconFor(const QString&, const files::Look&) override { return {}; }
    QIcon trashIcon(bool) override { return {}; }
    QIcon browserIcon() override { return {}; }
};
} // namespace

Icons& Icons::of(const Services& record) {
    if (Icons* icons = record.icons)
        return *icons;
    services::missing("icon service");
    static NoIcons unset;
    return unset;
}

Icons& Icons::shared() {
    return of(services::current());
}

void Icons::setShared(Icons* icons) {
    services::current().icons = icons ? icons : services::asInstalled().icons;
}

} // namespace platform
