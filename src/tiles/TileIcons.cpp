// The pictures that tiles draw themselves: a launch group's plate of member
// icons and the cloud folder's cloud.

#include "platform/Icons.h"
#include "tiles/TilesPart.h"
#include "widgets/DrawnIcon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The plate is laid out on a 128-unit square.
constexpr qreal plateUnit = 128;

void drawPicture(QPainter& painter, const QRectF& where, const QPixmap& picture) {
    painter.drawPixmap(where, picture, QRectF(picture.rect()));
}

void drawPicture(QPainter& painter, const QRectF& where, const QImage& picture) {
    painter.drawImage(where, picture, QRectF(picture.rect()));
}

// The plate and its members on a painter in plate units: `members` pictures,
// `member(i, size)` giving member i's at the size it lands on the device, so
// it stays sharp (null when it has none). Each is scaled into its rectangle
// even when smaller.
template <typename MemberPicture>
void drawPlate(QPainter& painter, qsizetype members, MemberPicture&& member) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(6, 6, 116, 116), 28, 28);
    painter.fillPath(plate, QColor::fromRgbF(0.55f, 0.55f, 0.55f, 0.3f));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.45f), 2));
    painter.drawPath(plate);

    const auto drawMember = [&](qsizetype i, const QRectF& where) {
        const QRectF device = painter.worldTransform().mapRect(where);
        const auto picture = member(i, device.size().toSize().expandedTo(QSize(1, 1)));
        if (!picture.isNull())
            drawPicture(painter, where, picture);
    };
    if (members == 1) {
        drawMember(0, QRectF(26, 26, 76, 76));
    } else {
        // Top left, top right, bottom left, bottom right.
        for (qsizetype i = 0; i < members; ++i)
            drawMember(i, QRectF(12 + (i % 2) * 54, 12 + (i / 2) * 54, 50, 50));
    }
}

// The plate's picture filling a `pixels` square, its members read by
// `members`; any thread. Drawn as the icon's engine draws it.
QImage platePicture(const std::vector<platform::Icons::PixelReader>& members, int pixels) {
    if (pixels <= 0)
        return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / plateUnit, pixels / plateUnit);
    drawPlate(painter, qsizetype(members.size()), [&members](qsizetype i, QSize size) {
        return members[size_t(i)](std::max(size.width(), size.height()));
    });
    return image;
}

// Drawn at whatever size is asked, so it stays sharp at any scale. The rows
// view makes its picture on the workers through the reader tied to it; drawn
// here (a drag, the launch animation), the members' icons are looked up the
// first time, so making a tile costs nothing.
class GroupIconEngine final : public DrawnIconEngine {
public:
    GroupIconEngine(platform::Icons& icons, QStringList paths)
        : DrawnIconEngine(plateUnit), m_iconService(icons), m_paths(std::move(paths)) {}
    QIconEngine* clone() const override { return new GroupIconEngine(m_iconService, m_paths); }
    QString key() const override { return QStringLiteral("QuillomarGroupIcon"); }

    // Ties to `icon`, made of this engine, the reader of its picture off the
    // main thread, when the icon service can read each member's there.
    void tieReader(const QIcon& icon) {
        std::vector<platform::Icons::PixelReader> members;
        for (const QString& path : m_paths) {
            platform::Icons::PixelReader read = m_iconService.fileIconReader(path);
            if (!read)
                return;
            members.push_back(std::move(read));
        }
        m_tie.tie(icon, [members = std::move(members)](int pixels) {
            return platePicture(members, pixels);
        });
    }

private:
    void draw(QPainter& painter, QIcon::Mode) override {
        if (!m_icons) {
            m_icons.emplace();
            for (const QString& path : m_paths)
                *m_icons << m_iconService.fileIcon(path);
        }
        drawPlate(painter, m_icons->size(),
                  [this](qsizetype i, QSize size) { return m_icons->at(i).pixmap(size); });
    }

    // The icon service of the part that made the tile, which outlives it.
    platform::Icons& m_iconService;
    QStringList m_paths; // at most four
    std::optional<QList<QIcon>> m_icons;
    platform::IconReaderTie m_tie;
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
    auto* engine = new GroupIconEngine(icons, paths.mid(0, 4));
    const QIcon icon(engine);
    engine->tieReader(icon);
    return icon;
}

QIcon TilesPart::iCloudDriveIcon() {
    static const QIcon icon = makeCloudIcon();
    return icon;
}
