// Pictures of files' contents and folders' icons for their tiles: asked once
// per file version, patched into the displayed tiles when they arrive.

#include "platform/Thumbnails.h"

#include "tiles/TilesPart.h"

#include <QPixmap>
#include <QPointer>

namespace {

const QString folderIconPrefix = QStringLiteral("icon|");

} // namespace

void TilesPart::requestThumbnail(const QString& path, const QString& key, bool folderIcon) {
    if (thumbnailsInProgress.contains(key) || thumbnailsUnavailable.contains(key))
        return;
    thumbnailsInProgress.insert(key);
    QPointer<QObject> alive(m_needs.owner());
    platform::ThumbnailGenerator::of(m_services)
        .request(path, platform::thumbnailPixelSize(),
                 folderIcon ? platform::ThumbnailKind::Icon : platform::ThumbnailKind::Thumbnail,
                 [alive, this, path, key, folderIcon](const QImage& image) {
                     if (alive)
                         thumbnailArrived(path, key, folderIcon, image);
                 });
}

void TilesPart::thumbnailArrived(const QString& path, const QString& key, bool folderIcon,
                                 const QImage& image) {
    thumbnailsInProgress.remove(key);
    if (image.isNull()) {
        markUnavailable(key);
        return;
    }
    const QIcon icon(QPixmap::fromImage(image));
    keepThumbnail(folderIcon ? folderIconPrefix + path : path, key, icon);
    // Only the patched tiles are drawn again: pictures keep arriving while
    // the user types, and each redrawing the whole panel would hold up keys.
    std::vector<TileRef> patched;
    auto& rows = m_needs.shownRowsToChange();
    for (size_t r = 0; r < rows.size(); ++r) {
        auto& items = rows[r].items;
        for (size_t i = 0; i < items.size(); ++i) {
            SwitcherItem& item = items[i];
            if (item.filePath != path)
                continue;
            item.icon = icon;
            item.isThumbnail = !folderIcon;
            patched.push_back({int(r), int(i)});
        }
    }
    if (!patched.empty())
        m_needs.redrawTiles(patched);
}

void TilesPart::keepThumbnail(const QString& slot, const QString& key, const QIcon& icon) {
    // One picture per path: a changed file's new picture replaces the old.
    const auto previous = m_thumbnailKeyOf.constFind(slot);
    if (previous != m_thumbnailKeyOf.constEnd() && *previous != key)
        thumbnailCache.remove(*previous);
    m_thumbnailKeyOf.insert(slot, key);
    thumbnailCache.insert(key, icon);
    m_thumbnailOrder.push_back({slot, key});
    while (thumbnailCache.size() > maxThumbnails && !m_thumbnailOrder.empty()) {
        const auto [oldSlot, oldest] = m_thumbnailOrder.front();
        m_thumbnailOrder.pop_front();
        if (oldest == key || m_thumbnailKeyOf.value(oldSlot) != oldest)
            continue; // replaced already
        thumbnailCache.remove(oldest);
        m_thumbnailKeyOf.remove(oldSlot);
    }
    // Replaced keys linger in the order list; drop them before it grows.
    if (m_thumbnailOrder.size() > size_t(2 * maxThumbnails)) {
        std::erase_if(m_thumbnailOrder, [this](const std::pair<QString, QString>& e) {
            return m_thumbnailKeyOf.value(e.first) != e.second;
        });
    }
}

void TilesPart::markUnavailable(const QString& key) {
    thumbnailsUnavailable.insert(key);
    m_unavailableOrder.push_back(key);
    while (thumbnailsUnavailable.size() > maxThumbnails && !m_unavailableOrder.empty()) {
        thumbnailsUnavailable.remove(m_unavailableOrder.front());
        m_unavailableOrder.pop_front();
    }
}
