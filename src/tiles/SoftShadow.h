#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <functional>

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

} // namespace softshadow
