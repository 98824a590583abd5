#include "view/CardView.h"

#include "widgets/Anchors.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {
// Qt's raster engine hands every fill of more than 95 spans (about one a
// row) to the global thread pool and waits for it: for a card as tall as the
// panel that waiting, not the drawing, was most of a whole repaint. So a
// card is drawn from a small picture of itself, made once per look: its
// corners copied, its straight border stretched from one line of the
// picture in slices of few rows, its middle filled as rectangles.
constexpr int sliceRows = 64;

void drawCard(QPainter& p, const QRectF& rect, double r, double borderWidth,
              const QColor& borderColor, const QColor* fill) {
    if (fill) {
        p.setPen(Qt::NoPen);
        p.setBrush(*fill);
        p.drawRoundedRect(rect, r, r);
    }
    if (borderWidth > 0 && borderColor.alpha() > 0) {
        const double inset = borderWidth / 2;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(borderColor, borderWidth));
        p.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), r, r);
    }
}

// A card `side` points square with the look of the card being drawn, at a
// whole pixel ratio; a few looks are kept.
const QImage& smallCard(int side, int ratio, double r, double borderWidth, QRgb borderColor,
                        const QColor* fill) {
    using Key = std::tuple<int, int, double, double, QRgb, bool, QRgb>;
    static std::map<Key, QImage> made;
    const Key key(side, ratio, r, borderWidth, borderColor, fill != nullptr,
                  fill ? fill->rgba() : 0);
    if (auto it = made.find(key); it != made.end())
        return it->second;
    if (made.size() >= 32)
        made.clear();
    QImage image(side * ratio, side * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawCard(p, QRectF(0, 0, side, side), r, borderWidth, QColor::fromRgba(borderColor), fill);
    }
    return made.emplace(key, std::move(image)).first->second;
}

// The whole pixel ratio painted at, or 0.
int wholeRatio(QPainter& p) {
    const QPaintEngine* engine = p.paintEngine();
    const QPaintDevice* device =
        engine && engine->paintDevice() ? engine->paintDevice() : p.device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    const int whole = int(std::lround(ratio));
    return whole >= 1 && std::abs(ratio - whole) < 1e-9 ? whole : 0;
}

void paintCard(QWidget* target, const CardView* card, const QColor* fill, const QRegion& dirty) {
    QPainter p(target);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = card->borderWidth / 2;
    const QRectF box = QRectF(card->rect()).adjusted(inset, inset, -inset, -inset);
    const double r = std::max(0.0, std::min(card->radius, std::min(box.width(), box.height()) / 2));
    // Away from the rounded corners and the border the card is a plain
    // rectangle: a key that repaints a few tiles then fills just those
    // spans instead of rasterising the whole rounded outline again.
    const QRect all = card->rect();
    const int edge = int(std::ceil(card->borderWidth)) + 1;
    const int corner = int(std::ceil(std::max(r, card->radius))) + edge;
    const QRegion plain = QRegion(all.adjusted(corner, edge, -corner, -edge)) |
                          QRegion(all.adjusted(edge, corner, -edge, -corner));
    if (fill && !dirty.isEmpty() && dirty.subtracted(plain).isEmpty()) {
        for (const QRect& span : dirty)
            p.fillRect(span, *fill);
        return;
    }
    const int side = 2 * corner + 1;
    const int ratio = wholeRatio(p);
    if (ratio == 0 || all.width() < side || all.height() < side || r < card->radius) {
        drawCard(p, QRectF(all), r, card->borderWidth, card->borderColor, fill);
        return;
    }
    const QImage& small =
        smallCard(side, ratio, r, card->borderWidth, card->borderColor.rgba(), fill);
    const QRegion area = dirty.isEmpty() ? QRegion(all) : dirty.intersected(all);
    const int rows = std::max(1, sliceRows / ratio);
    // Draws `from` (in the small card's points) over `to`, slice by slice.
    const auto put = [&](const QRect& to, const QRectF& from) {
        if (!area.intersects(to))
            return;
        const bool stretched = from.size() != QSizeF(to.size());
        for (int y = to.top(); y <= to.bottom(); y += rows) {
            const QRect slice(to.left(), y, to.width(), std::min(rows, to.bottom() + 1 - y));
            QRectF source(from.topLeft() * ratio, from.size() * ratio);
            if (!stretched)
                source.translate(0, (y - to.top()) * ratio);
            source.setHeight(stretched && from.height() < to.height() ? source.height()
                                                                      : slice.height() * ratio);
            p.drawImage(QRectF(slice), small, source);
        }
    };
    if (fill)
        for (const QRect& rect : area.intersected(plain))
            for (int y = rect.top(); y <= rect.bottom(); y += rows)
                p.fillRect(
                    QRect(rect.left(), y, rect.width(), std::min(rows, rect.bottom() + 1 - y)),
                    *fill);
    const int w = all.width(), h = all.height(), far = side - corner;
    // The corners, copied.
    put(QRect(0, 0, corner, corner), QRectF(0, 0, corner, corner));
    put(QRect(w - corner, 0, corner, corner), QRectF(far, 0, corner, corner));
    put(QRect(0, h - corner, corner, corner), QRectF(0, far, corner, corner));
    put(QRect(w - corner, h - corner, corner, corner), QRectF(far, far, corner, corner));
    // The straight border, stretched from the small card's middle line.
    const double line = 1.0 / ratio;
    put(QRect(corner, 0, w - 2 * corner, edge), QRectF(corner, 0, line, edge));
    put(QRect(corner, h - edge, w - 2 * corner, edge), QRectF(corner, side - edge, line, edge));
    put(QRect(0, corner, edge, h - 2 * corner), QRectF(0, corner, edge, line));
    put(QRect(w - edge, corner, edge, h - 2 * corner), QRectF(side - edge, corner, edge, line));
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
