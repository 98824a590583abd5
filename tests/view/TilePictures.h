#pragma once

#include "view/SwitcherView.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRegion>

namespace test {

// Tile 0 of the first row (top 14): tile from x 20, its icon at (44, 48) and
// 64 points square, its plate 78 points square at (37, 41); the next tile
// of the row 112 points to the right.
constexpr QPointF iconTopLeft(44, 48);
constexpr QPointF iconCentre(76, 80);
constexpr QPointF nextTile(112, 0);

// The view drawn at `ratio` device pixels a point, over `background`.
inline QImage renderAt(SwitcherView& view, double ratio, const QColor& background = Qt::white) {
    QImage image(QSize(int(view.width() * ratio), int(view.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The colour of a picture at a point given in points.
inline QColor at(const QImage& image, QPointF p) {
    const double r = image.devicePixelRatio();
    return image.pixelColor(int(p.x() * r), int(p.y() * r));
}

} // namespace test
