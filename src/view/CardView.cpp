#include "view/CardView.h"

#include "widgets/Anchors.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {
void paintCard(QWidget* target, const CardView* card, const QColor* fill, const QRegion& dirty) {
    QPainter p(target);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = card->borderWidth / 2;
    const QRectF box = QRectF(card->rect()).adjusted(inset, inset, -inset, -inset);
    const double r = std::max(0.0, std::min(card->radius, std::min(box.width(), box.height()) / 2));
    if (fill) {
        // Away from the rounded corners and the border the card is a plain
        // rectangle: a key that repaints a few tiles then fills just those
        // spans instead of rasterising the whole rounded outline again.
        const QRect all = card->rect();
        const int edge = int(std::ceil(card->borderWidth)) + 1;
        const int corner = int(std::ceil(std::max(r, card->radius))) + edge;
        const QRegion plain = QRegion(all.adjusted(corner, edge, -corner, -edge)) |
                              QRegion(all.adjusted(edge, corner, -edge, -corner));
        if (!dirty.isEmpty() && dirty.subtracted(plain).isEmpty()) {
            for (const QRect& span : dirty)
                p.fillRect(span, *fill);
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(*fill);
        p.drawRoundedRect(QRectF(card->rect()), r, r);
    }
    if (card->borderWidth > 0 && card->borderColor.alpha() > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(card->borderColor, card->borderWidth));
        p.drawRoundedRect(box, r, r);
    }
}
} // namespace

CardView::CardView(QWidget* parent) : QWidget(parent) {}

QPainterPath CardView::outline() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    return path;
}

void CardView::resizeEvent(QResizeEvent* event) {
    // The fill covers the card whatever its size; other children follow their anchors.
    for (QObject* child : children())
        if (auto* fill = qobject_cast<CardFill*>(child))
            fill->setGeometry(rect());
    followResize(this, event->oldSize(), event->size());
    QWidget::resizeEvent(event);
}

void CardView::paintEvent(QPaintEvent* event) {
    // With a fill the fill paints the border above itself.
    for (QObject* child : children())
        if (qobject_cast<CardFill*>(child) && static_cast<QWidget*>(child)->isVisibleTo(this))
            return;
    paintCard(this, this, nullptr, event->region());
}

CardFill::CardFill(Kind kind, double alpha, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_alpha(alpha) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardFill::paintEvent(QPaintEvent* event) {
    auto* card = qobject_cast<CardView*>(parentWidget());
    if (!card)
        return;
    QColor colour = palette().color(QPalette::Window);
    colour.setAlphaF(static_cast<float>(m_alpha));
    paintCard(this, card, &colour, event->region());
}
