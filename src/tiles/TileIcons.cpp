// The pictures that tiles draw themselves: a launch group's plate of member
// icons and the cloud folder's cloud.

#include "platform/Icons.h"
#include "tiles/TilesPart.h"
#include "widgets/DrawnIcon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <optional>

namespace {

// Drawn on demand at whatever size is asked, so it stays sharp at any scale;
// the members' icons are looked up when it is first drawn, so making a tile
// costs nothing. Laid out on a 128-unit square.
class GroupIconEngine final : public DrawnIconEngine {
public:
    GroupIconEngine(platform::Icons& icons, QStringList paths)
        : DrawnIconEngine(128), m_iconService(icons), m_paths(std::move(paths)) {}
    QIconEngine* clone() const override { return new GroupIconEngine(m_iconService, m_paths); }
    QString key() const override { return QStringLiteral("QuillomarGroupIcon"); }

private:
    void draw(QPainter& painter, QIcon::Mode) override {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(6, 6, 116, 116), 28, 28);
        painter.fillPath(plate, QColor::fromRgbF(0.55f, 0.55f, 0.55f, 0.3f));
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.45f), 2));
        painter.drawPath(plate);

        const auto drawIcon = [&](const QIcon& icon, const QRectF& where) {
            // Asked at the size it lands on the device, so it stays sharp,
            // and scaled into the rectangle even when the icon is smaller.
            const QRectF device = painter.worldTransform().mapRect(where);
            const QPixmap pixmap = icon.pixmap(device.size().toSize().expandedTo(QSize(1, 1)));
            if (!pixmap.isNull())
                painter.drawPixmap(where, pixmap, QRectF(pixmap.rect()));
        };
        if (!m_icons) {
            m_icons.emplace();
            for (const QString& path : m_paths)
                *m_icons << m_iconService.fileIcon(path);
        }
        if (m_icons->size() == 1) {
            drawIcon(m_icons->first(), QRectF(26, 26, 76, 76));
        } else {
            // Top left, top right, bottom left, bottom right.
            for (int i = 0; i < m_icons->size(); ++i)
                drawIcon(m_icons->at(i), QRectF(12 + (i % 2) * 54, 12 + (i / 2) * 54, 50, 50));
        }
    }

    // The icon service of the part that made the tile, which outlives it.
    platform::Icons& m_iconService;
    QStringList m_paths; // at most four
    std::optional<QList<QIcon>> m_icons;
};

// An outlined cloud, white on a clear square, filling 90 % of it.
QIcon makeCloudIcon() {
    constexpr int side = 256;
    QPainterPath cloud;
    cloud.addRoundedRect(QRectF(10, 34, 80, 28), 14, 14);
    QPainterPath puff;
    puff.addEllipse(QPointF(34, 36), 18, 18);
    cloud = cloud.united(puff);
    puff = QPainterPath();
    puff.addEllipse(QPointF(57, 28), 22, 22);
    cloud = cloud.united(puff);
    puff = QPainterPath();
    puff.addEllipse(QPointF(77, 40), 14, 14);
    cloud = cloud.united(puff);

    constexpr qreal stroke = 6;
    const QRectF bounds =
        cloud.boundingRect().adjusted(-stroke / 2, -stroke / 2, stroke / 2, stroke / 2);
    const qreal scale = qMin(0.9 * side / bounds.width(), 0.9 * side / bounds.height());

    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2.0, side / 2.0);
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.setPen(QPen(Qt::black, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(cloud);
    // Turn the drawn shape white, leaving the background clear.
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(image.rect(), Qt::white);
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

QIcon TilesPart::groupIcon(platform::Icons& icons, const QStringList& paths) {
    return QIcon(new GroupIconEngine(icons, paths.mid(0, 4)));
}

QIcon TilesPart::iCloudDriveIcon() {
    static const QIcon icon = makeCloudIcon();
    return icon;
}
