#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <map>
#include <tuple>

class QPainter;

// Blurred drop shadows for drawings made in code: what is painted is drawn
// once as a silhouette, blurred, tinted and put under it at an offset.
namespace softshadow {

// Blurs the alpha channel of a premultiplied ARGB image in place: three
// passes of a box blur each way, close to a Gaussian whose standard
// deviation is half of `radius` pixels.
void blurAlpha(QImage& image, double radius);

struct Shadow {
    QColor color;    // its colour and alpha
    QPointF offset;  // in the painter's device-independent pixels, y downwards
    double blur = 0; // in the painter's device-independent pixels
};

// Paints `paint` with its shadow under it. `bounds` holds what `paint`
// draws, in the painter's current coordinates.
void paintWithShadow(QPainter& painter, const QRectF& bounds, const Shadow& shadow,
                     const std::function<void(QPainter&)>& paint);

// Shadows of drawings that come back frame after frame, moved, turned or
// scaled: each is blurred once for every size it is drawn at (in steps of an
// eighth of an octave) and afterwards only placed.
class Cache {
public:
    // As `paintWithShadow`, for a `paint` that draws the same thing in the
    // painter's current coordinates every time it is given `key`; those
    // coordinates may differ from one call to the next.
    void paintWithShadow(QPainter& painter, quint32 key, const QRectF& bounds, const Shadow& shadow,
                         const std::function<void(QPainter&)>& paint);
    size_t size() const { return m_shadows.size(); }

    // More kept than this, and the cache starts again.
    static constexpr size_t limit = 64;

private:
    struct Blurred {
        QImage image;  // tinted, in the drawing's coordinates times `scale`
        QRectF target; // where it goes, in the drawing's coordinates
    };
    // key, size step, blur step, colour
    std::map<std::tuple<quint32, int, int, QRgb>, Blurred> m_shadows;
};

} // namespace softshadow
