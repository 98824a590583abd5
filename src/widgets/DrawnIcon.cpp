/*
 * Maps a square design onto the largest centred square of the target rectangle, for direct
 * painting and for pixmaps alike.
 */
#include "widgets/DrawnIcon.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

void DrawnIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
    const qreal side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // In a 40x24 rectangle the side is 24: the drawing shifts 8 to the right, and a 16-unit design
    // is scaled by 1.5.
    painter->translate(rect.x() + (rect.width() - side) / 2.0,
                       rect.y() + (rect.height() - side) / 2.0);
    painter->scale(side / m_unit, side / m_unit);
    draw(*painter, mode);
    painter->restore();
}

QPixmap DrawnIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
}
